// The sequencer's error texts for the error reporter, from the platform's
// mciGetErrorString.
#pragma once

#include "composer/core/common/error_reporter.h"

namespace composer::core {

class PlatformMciErrorSource final : public MciErrorSource {
 public:
  std::string MciErrorString(int number) const override;
};

// The program's one instance.
const MciErrorSource& PlatformMciErrorTexts();

// A function of the process's MCI service (libquavletmci.so) by its name:
// the copy already in the process, else the one beside the program;
// nullptr when there is none.
void* MciServiceFunction(const char* name);

}  // namespace composer::core
