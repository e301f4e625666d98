#include "platform/mci/pass_layout.h"

namespace platform::mci {

std::uint64_t PassLayout::Length() const {
  if (passes < 1) return 0;
  if (loop) return static_cast<std::uint64_t>(std::max<std::int64_t>(0, Start(passes)));
  return static_cast<std::uint64_t>(std::max<std::int64_t>(0, Start(passes - 1))) + soundFrames;
}

}  // namespace platform::mci
