// Full-scale samples to 16 bits, the way every 16-bit file of the sound
// service is written.
#ifndef QUAVLET_PLATFORM_MCI_DITHER_H
#define QUAVLET_PLATFORM_MCI_DITHER_H

#include <cstddef>
#include <cstdint>

namespace platform::mci {

// Full-scale samples (±1) to 16 bits with a triangular dither of one step,
// so that quiet endings fade rather than buzz.
class Dithered16 {
 public:
  void Convert(const float* in, std::int16_t* out, std::size_t count);

 private:
  float Next();
  std::uint32_t seed_ = 22222u;
};

}  // namespace platform::mci

#endif
