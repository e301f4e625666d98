#include "platform/mci/dither.h"

#include <algorithm>
#include <cmath>

namespace platform::mci {

float Dithered16::Next() {
  auto uniform = [this] {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
  };
  const float a = uniform();
  return a - uniform();
}

void Dithered16::Convert(const float* in, std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const float v = in[i] * 32767.0f + Next();
    out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
  }
}

}  // namespace platform::mci
