// The hourglass pointer shown while the setup script is read.
#pragma once

#include "setup/script/setup_script.h"

namespace setup {

class WaitPointer : public BusyPointer {
 public:
  void Show() override;
  void Restore() override;
};

// Makes the script reader show the hourglass (for the program's lifetime).
void UseWaitPointerWhileReading();

}  // namespace setup
