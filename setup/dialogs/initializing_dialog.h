// Dialog 8: shown, without caption or buttons, while the script is read.
#pragma once

#include "setup/dialogs/setup_dialog.h"

namespace setup {

class InitializingDialog : public SetupDialog {
  Q_OBJECT

 public:
  enum : int { kMessage = 100 };
  explicit InitializingDialog(bool japanese, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // It has no buttons: Escape does not close it.
  void reject() override {}
};

}  // namespace setup
