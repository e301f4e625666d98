// Where the passes of a repeated render lie in its audio. One pass is
// rendered once, with what rings on after it; the audio holds a copy of
// that sound for every pass, pass k starting at round(k × passFrames), so
// every pass sounds the same and what rings past one sounds on into the
// ones after it. Audio made to loop is exactly round(passes × passFrames)
// long and periodic: the copies of the passes before its start (the
// passes of the loop played before) sound in it too, so what rings past
// its end is heard from its start.
#ifndef QUAVLET_PLATFORM_MCI_PASS_LAYOUT_H
#define QUAVLET_PLATFORM_MCI_PASS_LAYOUT_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::mci {

struct PassLayout {
  int passes = 1;
  double passFrames = 0;         // one pass's length in audio frames, not rounded
  bool loop = false;
  std::uint64_t soundFrames = 0;  // the rendered pass with what rings on after it

  // The audio frame where pass k starts.
  std::int64_t Start(std::int64_t k) const { return std::llround(double(k) * passFrames); }
  // The audio's length: a loop's passes exactly, otherwise until the last
  // pass's sound has ended.
  std::uint64_t Length() const;

  // Calls add(soundAt, at, frames) for every stretch of the pass's sound
  // that sounds in the audio's frames [from, from + count): the sound's
  // frames from soundAt go to those frames from `at` (counted from `from`).
  template <typename Add>
  void Stretches(std::uint64_t from, std::uint64_t count, Add add) const;
};

template <typename Add>
void PassLayout::Stretches(std::uint64_t from, std::uint64_t count, Add add) const {
  const auto begin = static_cast<std::int64_t>(from);
  const auto end = static_cast<std::int64_t>(from + count);
  const auto sound = static_cast<std::int64_t>(soundFrames);
  const auto length = static_cast<std::int64_t>(Length());
  if (passes < 1 || sound == 0 || length == 0) return;
  for (int k = 0; k < passes; ++k) {
    // A loop hears the copy of each pass from every earlier turn whose
    // sound still rings.
    for (std::int64_t at = Start(k); at + sound > begin; at -= length) {
      const std::int64_t a = std::max(at, begin);
      const std::int64_t b = std::min(at + sound, end);
      if (a < b) add(static_cast<std::uint64_t>(a - at), static_cast<std::uint64_t>(a - begin), static_cast<std::uint64_t>(b - a));
      if (!loop) break;
    }
  }
}

}  // namespace platform::mci

#endif
