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

}  // namespace composer::core
