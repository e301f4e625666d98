// The file dialog run for real, answered with key presses as a user does.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/widgets/file_dialog.h"

using platform::widgets::WholeNameFileDialog;

namespace {

// Types `text` key by key, characters outside Latin-1 too (as an input
// method hands them over).
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Runs `dialog`; once it shows, presses Down in its filter list
// `filterSteps` times, types `name` into its name field (when not empty)
// and presses Return. Returns whether the dialog was accepted; `field`
// gets what the name field held before Return.
bool Answer(WholeNameFileDialog& dialog, const QString& name, int filterSteps, QString* field = nullptr) {
  QTimer::singleShot(0, &dialog, [&] {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!edit || !filters) {
      dialog.reject();
      return;
    }
    for (int i = 0; i < filterSteps; ++i) QTest::keyClick(filters, Qt::Key_Down);
    if (!name.isEmpty()) {
      edit->clear();
      TypeText(edit, name);
    }
    if (field) *field = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
    // A Return that did not end the dialog (a folder opened) ends it here.
    if (dialog.isVisible()) QTimer::singleShot(0, &dialog, &QDialog::reject);
  });
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void saveKeepsTheWholeTypedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");  // empty: not accepted
    QTest::newRow("quoted word inside") << QString::fromUtf8("My \"best\" song.QVL") << QString::fromUtf8("My \"best\" song.QVL");
    QTest::newRow("all of it quoted") << QStringLiteral("\"live\"") << QStringLiteral("\"live\".qvl");
    QTest::newRow("two quoted words") << QStringLiteral("\"a\" \"b\"") << QStringLiteral("\"a\" \"b\".qvl");
    QTest::newRow("no extension") << QStringLiteral("Take #2 @ home") << QStringLiteral("Take #2 @ home.qvl");
    QTest::newRow("Japanese") << QString::fromUtf8("曲 1.qvl") << QString::fromUtf8("曲 1.qvl");
    QTest::newRow("a folder opens") << QStringLiteral("Songs") << QString();
  }
  void saveKeepsTheWholeTypedName() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Songs")));
    WholeNameFileDialog dialog(nullptr, QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Quavlet files (*.QVL)")});
    dialog.setDefaultSuffix(QStringLiteral("qvl"));
    dialog.setDirectory(dir.path());
    const bool accepted = Answer(dialog, typed, 0);
    QCOMPARE(accepted, !chosen.isEmpty());
    if (accepted) QCOMPARE(dialog.ChosenFile(), QDir(dir.path()).filePath(chosen));
    else QCOMPARE(dialog.directory().absolutePath(), QDir(dir.path()).filePath(QStringLiteral("Songs")));
  }

  void aChosenFilterGivesALowerCaseExtension() {
    QTemporaryDir dir;
    WholeNameFileDialog dialog(nullptr, QStringLiteral("Save Audio"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("WAV files(*.WAV)"), QStringLiteral("FLAC files(*.FLAC)")});
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    dialog.setDirectory(dir.path());
    dialog.selectFile(QDir(dir.path()).filePath(QStringLiteral("untitle1.wav")));
    QString field;
    QVERIFY(Answer(dialog, QString(), 1, &field));
    QCOMPARE(field, QStringLiteral("untitle1.flac"));
    QCOMPARE(dialog.ChosenFile(), QDir(dir.path()).filePath(QStringLiteral("untitle1.flac")));
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("flac"));
    // The filter texts stay as they were given.
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("FLAC files(*.FLAC)"));
  }

  void openTakesAFileWhoseNameHoldsQuotes() {
    QTemporaryDir dir;
    const QString name = QStringLiteral("a \"b\" c.hlp");
    QFile file(QDir(dir.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    WholeNameFileDialog dialog(nullptr, QStringLiteral("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(dir.path());
    QVERIFY(Answer(dialog, name, 0));
    QCOMPARE(dialog.ChosenFile(), QDir(dir.path()).filePath(name));
  }

  void filterExtensions_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("extension");
    QTest::newRow("one") << QStringLiteral("WAV files(*.WAV)") << QStringLiteral("WAV");
    QTest::newRow("several") << QStringLiteral("MIDI (*.mid *.midi)") << QStringLiteral("mid");
    QTest::newRow("any") << QStringLiteral("All files(*.*)") << QString();
    QTest::newRow("none") << QStringLiteral("Everything") << QString();
  }
  void filterExtensions() {
    QFETCH(QString, filter);
    QFETCH(QString, extension);
    QCOMPARE(platform::widgets::FilterExtension(filter), extension);
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
