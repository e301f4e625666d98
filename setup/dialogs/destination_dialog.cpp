/*
 * Builds a modal dialog that asks for an install directory and, in its English layout, for a name
 * and organization too. The constructor first runs one of the two layout builders, which set the
 * edit and button pointers that the shared code after them fills and connects. From then on the OK
 * button follows whether the directory field holds text. accept() checks the fields, copies them
 * into the members behind the getters and closes the dialog, so the getters give the user's
 * answers only after a successful accept.
 */
#include "setup/dialogs/destination_dialog.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/fs/fs.h"
#include "platform/widgets/message_box.h"
#include "setup/dialogs/setup_icons.h"
#include "setup/dialogs/setup_message.h"
#include "setup/texts/setup_texts.h"

namespace setup {

using platform::widgets::kMbIconInformation;

namespace {

const char kCopyright[] = "Copyright (C) The Quavlet Team";

}  // namespace

QString FullyQualifiedPath(const QString& typed) {
  QString path = typed;
  // Separators are changed first so that "~\app" also matches the "~/" test below. With a home of
  // /home/u it becomes /home/u/app, while "~app" stays an ordinary relative name.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A leading "~" is the home directory, as a shell would read it.
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
    path = QString::fromStdString(platform::fs::HomeDirectory()) + path.mid(1);
  // An absolute path passes through absoluteFilePath unchanged. With /tmp as the current
  // directory, "a/../b" becomes /tmp/b; nothing here checks that the directory exists.
  return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

DestinationDialog::DestinationDialog(bool japanese, const QString& setupAppName,
                                     const Values& values, QWidget* parent)
    : SetupDialog(kDestinationDialog, japanese, parent),
      userName_(values.userName),
      userOrganization_(values.userOrganization) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  if (japanese) {
    BuildJapanese();
  } else {
    BuildEnglish();
  }
  setWindowTitle(setupAppName);
  SetControlText(kCaptionLine, values.captionText);
  // A longer directory offered (home directories here may be long) is
  // kept whole.
  directoryWidth_ = std::max<int>(kDirectoryWidth, static_cast<int>(values.defDir.size()));
  // An offered path of 80 characters raises the limit to 80, and one of 20 leaves it at 65.
  // QLineEdit cuts text to its maximum length, so the limit must cover the default.
  directory_->setMaxLength(directoryWidth_);
  directory_->setText(values.defDir);
  // Both edits are null in the Japanese layout; the name and organization passed in then come back
  // from the getters unchanged.
  if (name_) {
    name_->setMaxLength(kNameWidth);
    organization_->setMaxLength(kNameWidth);
    name_->setText(userName_);
    organization_->setText(userOrganization_);
  }
  connect(ok_, &QPushButton::clicked, this, &DestinationDialog::accept);
  connect(static_cast<QPushButton*>(Control(kCancelButton)), &QPushButton::clicked, this,
          &DestinationDialog::reject);
  // Posting lets the click handler return before help is handled. Qt's event queue takes ownership
  // of the event, hence the plain new.
  connect(static_cast<QPushButton*>(Control(kHelpButton)), &QPushButton::clicked, this,
          [this] { QCoreApplication::postEvent(this, new QEvent(kSetupHelpEvent)); });
  // Set by hand because the text was filled in before textChanged was connected, so no signal
  // reports the initial state.
  ok_->setEnabled(!directory_->text().isEmpty());
  connect(directory_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
  FinishControls();
}

// Leaves name_ and organization_ null, which the constructor and accept() test instead of keeping
// a language flag.
void DestinationDialog::BuildJapanese() {
  SetUnitSize(263, 141);
  AddIcon(kSetupIconId, {12, 8, 16, 14});
  AddStatic(kCaptionLine, QStringLiteral("ID_STATLINE1"), {32, 8, 200, 8});
  AddStatic(-1, QString::fromUtf8(kCopyright), {32, 18, 216, 8});
  AddStatic(-1,
            QStringLiteral("セットアッププログラムは、以下のディレクトリにアプリケーションを"
                           "インストールします。"),
            {24, 40, 216, 16});
  AddStatic(-1,
            QStringLiteral("もし、他のディレクトリにインストールする場合には、下のディレクトリ名を"
                           "変更してください。"),
            {24, 60, 200, 18});
  AddStatic(-1, QStringLiteral("コピー先:"), {12, 96, 40, 12});
  directory_ = AddEdit(kDirectoryEdit, {52, 96, 184, 12});
  ok_ = AddButton(kOkButton, QStringLiteral("OK"), {76, 120, 40, 16}, true);
  AddButton(kCancelButton, QStringLiteral("ｷｬﾝｾﾙ"), {128, 120, 40, 16}, false);
  AddButton(kHelpButton, QStringLiteral("ﾍﾙﾌﾟ"), {204, 120, 40, 16}, false);
  directory_->setFocus();
}

void DestinationDialog::BuildEnglish() {
  SetUnitSize(212, 150);
  AddIcon(kSetupIconId, {5, 9, 18, 20});
  AddStatic(kCaptionLine, QString(), {25, 8, 152, 8});
  AddStatic(-1, QString::fromUtf8(kCopyright), {25, 18, 167, 8});
  AddStatic(-1, QStringLiteral("Your Name:"), {8, 36, 68, 10});
  name_ = AddEdit(kNameEdit, {80, 33, 106, 12});
  AddStatic(-1, QStringLiteral("Your Organization:"), {8, 50, 66, 8});
  organization_ = AddEdit(kOrganizationEdit, {80, 49, 106, 12});
  AddStatic(-1,
            QStringLiteral("Setup will install this application into the following directory, "
                           "which it will create on your hard disk."),
            {12, 66, 172, 18});
  AddStatic(-1,
            QStringLiteral("If you want to install the application in a different directory "
                           "and/or drive. Type the name of the directory below:"),
            {12, 84, 196, 18});
  AddStatic(-1, QStringLiteral("Copy to:"), {52, 107, 28, 12});
  directory_ = AddEdit(kDirectoryEdit, {81, 106, 106, 12});
  ok_ = AddButton(kOkButton, QStringLiteral("OK"), {53, 125, 32, 16}, true);
  AddButton(kCancelButton, QStringLiteral("Cancel"), {104, 125, 32, 16}, false);
  AddButton(kHelpButton, QStringLiteral("&Help"), {162, 125, 32, 16}, false);
  name_->setFocus();
}

// Checks run in field order, and the first empty one shows its message, takes the focus and leaves
// the dialog open.
void DestinationDialog::accept() {
  // Calls that do not come from a click on OK meet the same rule: an empty directory is not
  // accepted.
  if (!ok_->isEnabled()) return;
  const std::optional<std::string> caption = windowTitle().toStdString();
  if (name_) {
    QString name = name_->text().left(kNameWidth);
    if (name.isEmpty()) {
      ShowSetupMessage(this, kMsgEnterName, caption, kMbIconInformation);
      name_->setFocus();
      return;
    }
    userName_ = name;
    QString organization = organization_->text().left(kNameWidth);
    if (organization.isEmpty()) {
      ShowSetupMessage(this, kMsgEnterOrganization, caption, kMbIconInformation);
      organization_->setFocus();
      return;
    }
    userOrganization_ = organization;
  }
  // Resolved only now, so a relative entry depends on the current directory at the moment of
  // acceptance.
  installDir_ = FullyQualifiedPath(directory_->text().left(directoryWidth_));
  QDialog::accept();
}

}  // namespace setup
