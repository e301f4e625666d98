#include "platform/widgets/file_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace platform::widgets {

namespace {

// The name field of Qt's widget dialog.
QLineEdit* NameField(const QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

}  // namespace

QString FilterExtension(const QString& filter) {
  const int open = filter.lastIndexOf(QStringLiteral("(*.")), close = filter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close <= open + 3) return {};
  QString ext = filter.mid(open + 3, close - open - 3);
  // Only the first of several patterns ("(*.mid *.midi)").
  if (const int blank = ext.indexOf(QLatin1Char(' ')); blank >= 0) ext.truncate(blank);
  if (ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) return {};
  return ext;
}

WholeNameFileDialog::WholeNameFileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {
  // The widget dialog: its name field is what this class reads.
  setOption(QFileDialog::DontUseNativeDialog, true);
  connect(this, &QFileDialog::filterSelected, this, &WholeNameFileDialog::UseFilterExtension);
  // Connected after the dialog's own handler, so it has the last word.
  if (QLineEdit* field = NameField(*this))
    connect(field, &QLineEdit::textChanged, this, &WholeNameFileDialog::UpdateAcceptButton);
}

void WholeNameFileDialog::UpdateAcceptButton() {
  // The dialog enables its Save or Open button by the names it reads out
  // of quotes; a name holding quotes is judged as the one name it is.
  const QLineEdit* field = NameField(*this);
  if (!field || !field->text().contains(QLatin1Char('"'))) return;
  auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (!buttons) return;
  const QFileInfo info(NameInField());
  const bool can = acceptMode() == QFileDialog::AcceptSave || info.exists();
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(can);
}

void WholeNameFileDialog::UseFilterExtension(const QString& filter) {
  if (acceptMode() != QFileDialog::AcceptSave) return;
  const QString ext = FilterExtension(filter).toLower();
  if (ext.isEmpty()) return;
  // A name typed without an extension gets the chosen filter's.
  setDefaultSuffix(ext);
  // The dialog has just put the pattern's extension on the name as the
  // pattern spells it; the name keeps the lower-case form.
  QLineEdit* field = NameField(*this);
  if (!field) return;
  QString name = field->text();
  const QString old = QFileInfo(name).suffix();
  if (!old.isEmpty() && old.compare(ext, Qt::CaseInsensitive) == 0 && old != ext) {
    name.replace(name.size() - old.size(), old.size(), ext);
    field->setText(name);
  }
}

QString WholeNameFileDialog::NameInField() const {
  const QLineEdit* field = NameField(*this);
  QString text = field ? field->text() : QString();
  if (text.isEmpty()) {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
  }
  if (text == QStringLiteral("~") || text.startsWith(QStringLiteral("~/"))) text.replace(0, 1, QDir::homePath());
  QString path = QDir::isAbsolutePath(text) ? text : directory().absoluteFilePath(text);
  const QFileInfo info(path);
  if (acceptMode() == QFileDialog::AcceptSave && !defaultSuffix().isEmpty() && !info.isDir() &&
      !info.fileName().contains(QLatin1Char('.')))
    path += QLatin1Char('.') + defaultSuffix();
  return path;
}

QString WholeNameFileDialog::ChosenFile() const { return chosen_.isEmpty() ? NameInField() : chosen_; }

void WholeNameFileDialog::accept() {
  const QString path = NameInField();
  const QFileInfo info(path);
  if (path.isEmpty()) return;
  if (info.isDir()) {
    // As the dialog does: a folder's name opens the folder.
    setDirectory(info.absoluteFilePath());
    if (QLineEdit* field = NameField(*this)) field->clear();
    return;
  }
  if (acceptMode() == QFileDialog::AcceptOpen && !info.exists()) {
    // The dialog's own answer: it says the file is not there.
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !selectedFiles().isEmpty()) chosen_ = selectedFiles().constFirst();
    return;
  }
  chosen_ = path;
  QDialog::accept();
}

}  // namespace platform::widgets
