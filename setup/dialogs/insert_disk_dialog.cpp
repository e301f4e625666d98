/*
 * Asks for the next disk and returns the directory to read it from. The constructor lays out one
 * of two fixed sets of controls by language, then fills in the texts and ties OK to the directory
 * field, so that an empty field cannot be accepted. exec() ends through accept(), which stores the
 * trimmed directory, or reject(), which leaves the stored one as it was.
 */
#include "setup/dialogs/insert_disk_dialog.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "setup/dialogs/setup_icons.h"

namespace setup {

QString QuotedDiskLabel(const QString& label) {
  return QLatin1Char('"') + label + QLatin1Char('"');
}

InsertDiskDialog::InsertDiskDialog(bool japanese, const QString& setupAppName,
                                   const QString& diskText, const QString& sourceDir,
                                   QWidget* parent)
    : SetupDialog(kInsertDiskDialog, japanese, parent), sourceDir_(sourceDir) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (!japanese) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setModal(true);
  QPushButton* cancel = nullptr;
  if (japanese) {
    SetUnitSize(192, 72);
    AddIcon(kDiskIconId, {16, 8, 16, 14});
    AddStatic(-1, QStringLiteral("ディスクを交換してください。"), {40, 8, 112, 8});
    AddStatic(kDiskLabel, QStringLiteral("Application Diskette"), {40, 18, 112, 8});
    source_ = AddEdit(kSourceEdit, {16, 32, 160, 12});
    ok_ = AddButton(kOkButton, QStringLiteral("OK"), {48, 50, 40, 16}, true);
    cancel = AddButton(kCancelButton, QStringLiteral("ｷｬﾝｾﾙ"), {108, 50, 40, 16}, false);
  } else {
    SetUnitSize(212, 73);
    AddIcon(kDiskIconId, {4, 4, 18, 20});
    AddStatic(-1, QStringLiteral("Setup needs the following disk:"), {40, 4, 112, 8});
    AddStatic(kDiskLabel, QStringLiteral("Application Diskette"), {40, 12, 112, 12});
    source_ = AddEdit(kSourceEdit, {16, 32, 160, 12});
    ok_ = AddButton(kOkButton, QStringLiteral("OK"), {48, 52, 39, 16}, true);
    cancel = AddButton(kCancelButton, QStringLiteral("Cancel"), {112, 52, 41, 16}, false);
  }
  setWindowTitle(setupAppName);
  SetControlText(kDiskLabel, diskText);
  // A longer directory offered (paths here may be long) is kept whole.
  width_ = std::max<int>(kSourceWidth, static_cast<int>(sourceDir.size()));
  // With a 13-character directory, width_ is 65 and the limit 66, so a 66th character can be typed
  // but accept() drops it. A 100-character directory raises both to 100.
  source_->setMaxLength(std::max<int>(kSourceEditLimit, width_));
  source_->setText(sourceDir);
  // The handler below is connected after setText() and misses that first change, so the starting
  // state is set here.
  ok_->setEnabled(!source_->text().isEmpty());
  connect(source_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, &InsertDiskDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &InsertDiskDialog::reject);
  source_->setFocus();
  FinishControls();
}

void InsertDiskDialog::showEvent(QShowEvent* event) {
  SetupDialog::showEvent(event);
  // Show events from the window system, such as a restore after minimising, are spontaneous and
  // stay silent.
  if (!event->spontaneous()) QApplication::beep();
}

void InsertDiskDialog::accept() {
  // Repeats the check for callers that reach accept() without clicking OK.
  if (!ok_->isEnabled()) return;
  sourceDir_ = source_->text().left(width_);
  done(1);
}

void InsertDiskDialog::reject() { done(2); }

}  // namespace setup
