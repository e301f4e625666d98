// Dialog 2: the prompt for the next distribution disk, with the directory
// to read it from.
#pragma once

#include <QString>

#include "setup/dialogs/setup_dialog.h"

class QLineEdit;
class QPushButton;

namespace setup {

class InsertDiskDialog : public SetupDialog {
  Q_OBJECT

 public:
  enum : int {
    kDiskLabel = 102,
    kSourceEdit = 105,
    kOkButton = 1,
    kCancelButton = 2,
  };
  // The source directory field accepts 66 characters; 65 are kept (or as
  // many as the directory offered has).
  static constexpr int kSourceEditLimit = 66;
  static constexpr int kSourceWidth = 65;

  // `diskText` is shown as the disk's name (the caller quotes the label).
  InsertDiskDialog(bool japanese, const QString& setupAppName, const QString& diskText,
                   const QString& sourceDir, QWidget* parent = nullptr);

  // After OK: the directory typed (at most 65 characters).
  const QString& sourceDir() const { return sourceDir_; }

  // exec() answers 1 (OK) or 2 (Cancel).
  void accept() override;
  void reject() override;

 protected:
  bool AnswersHelp() const override { return true; }
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* source_ = nullptr;
  QPushButton* ok_ = nullptr;
  QString sourceDir_;
  int width_ = kSourceWidth;
};

// The disk label as the prompt shows it: enclosed in double quotes.
QString QuotedDiskLabel(const QString& label);

}  // namespace setup
