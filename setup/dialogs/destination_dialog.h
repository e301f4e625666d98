// Dialog 1: the destination directory, and in the English interface the
// user's name and organization.
#pragma once

#include <QString>

#include "setup/dialogs/setup_dialog.h"

class QLineEdit;
class QPushButton;

namespace setup {

class DestinationDialog : public SetupDialog {
  Q_OBJECT

 public:
  // Control numbers.
  enum : int {
    kDirectoryEdit = 101,
    kCaptionLine = 103,
    kNameEdit = 106,
    kOrganizationEdit = 107,
    kOkButton = 1,
    kCancelButton = 2,
    kHelpButton = 8,
  };
  // The widths the installer keeps: the directory, the name and the
  // organization hold at most 65, 39 and 39 characters.
  static constexpr int kDirectoryWidth = 65;
  static constexpr int kNameWidth = 39;

  struct Values {
    QString defDir;            // offered in field 101
    QString captionText;       // shown in field 103
    QString userName;          // English only
    QString userOrganization;  // English only
  };

  DestinationDialog(bool japanese, const QString& setupAppName, const Values& values,
                    QWidget* parent = nullptr);

  // After OK: the directory as a full path, the name and the organization.
  const QString& installDir() const { return installDir_; }
  const QString& userName() const { return userName_; }
  const QString& userOrganization() const { return userOrganization_; }

  void accept() override;

 protected:
  bool AnswersHelp() const override { return true; }

 private:
  void BuildJapanese();
  void BuildEnglish();

  QLineEdit* directory_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* organization_ = nullptr;
  QPushButton* ok_ = nullptr;
  QString installDir_;
  QString userName_;
  QString userOrganization_;
  int directoryWidth_ = kDirectoryWidth;
};

// A directory as typed, made a full, clean path against the current
// directory ('\' read as a separator, a leading "~" the home directory).
QString FullyQualifiedPath(const QString& typed);

}  // namespace setup
