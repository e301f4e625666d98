#include "platform/mci/sound_continuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform::mci {

namespace {

constexpr std::size_t kOrder = 32;

// The predictor of order kOrder that fits `x` best by Burg's method
// (forward and backward errors minimised together over the history, no
// window: tones go on at their own strength, and the filter is stable):
// x[n] ≈ sum of a[k] x[n - 1 - k]. False for a silent history.
bool FitPredictor(const std::vector<double>& x, std::array<double, kOrder>& a) {
  const std::size_t n = x.size();
  std::vector<double> forward(x), backward(x);
  std::array<double, kOrder + 1> poly{};  // 1 + poly[1] z^-1 + ...: the error filter
  poly[0] = 1.0;
  double energy = 0;
  for (double v : x) energy += 2 * v * v;
  energy -= x.front() * x.front() + x.back() * x.back();
  if (energy <= 1e-12) return false;
  // Once the errors are all but gone (a few pure tones) the filter is
  // complete: higher orders would only fit rounding.
  const double floor = energy * 1e-12;
  for (std::size_t k = 0; k < kOrder && energy > floor; ++k) {
    double cross = 0;
    for (std::size_t i = 0; i + k + 1 < n; ++i) cross += forward[i + k + 1] * backward[i];
    const double reflection = -2.0 * cross / energy;
    for (std::size_t i = 0; i <= (k + 1) / 2; ++i) {
      const double low = poly[i] + reflection * poly[k + 1 - i];
      const double high = poly[k + 1 - i] + reflection * poly[i];
      poly[i] = low;
      poly[k + 1 - i] = high;
    }
    for (std::size_t i = 0; i + k + 1 < n; ++i) {
      const double f = forward[i + k + 1] + reflection * backward[i];
      const double b = backward[i] + reflection * forward[i + k + 1];
      forward[i + k + 1] = f;
      backward[i] = b;
    }
    energy = (1.0 - reflection * reflection) * energy - forward[k + 1] * forward[k + 1] -
             backward[n - k - 2] * backward[n - k - 2];
  }
  for (std::size_t k = 0; k < kOrder; ++k) a[k] = -poly[k + 1];
  return true;
}

}  // namespace

void ContinueSound(const float* history, std::size_t historyFrames, int channels, float* out, std::size_t frames,
                   std::size_t fadeFrames) {
  const auto width = static_cast<std::size_t>(std::max(channels, 0));
  std::fill(out, out + frames * width, 0.0f);
  if (historyFrames < 4 * kOrder) return;
  fadeFrames = std::min(fadeFrames, frames);
  for (std::size_t c = 0; c < width; ++c) {
    std::vector<double> x(historyFrames);
    for (std::size_t n = 0; n < historyFrames; ++n) x[n] = history[n * width + c];
    std::array<double, kOrder> a;
    if (!FitPredictor(x, a)) continue;
    // The newest kOrder samples, newest first, run on by the predictor.
    std::array<double, kOrder> past;
    for (std::size_t k = 0; k < kOrder; ++k) past[k] = x[historyFrames - 1 - k];
    for (std::size_t n = 0; n < frames; ++n) {
      double next = 0;
      for (std::size_t k = 0; k < kOrder; ++k) next += a[k] * past[k];
      next = std::clamp(next, -1.0, 1.0);
      std::copy_backward(past.begin(), past.end() - 1, past.end());
      past[0] = next;
      double gain = 1.0;
      const std::size_t fadeFrom = frames - fadeFrames;
      if (n >= fadeFrom) gain = 0.5 + 0.5 * std::cos(M_PI * double(n - fadeFrom + 1) / double(fadeFrames));
      out[n * width + c] = static_cast<float>(next * gain);
    }
  }
}

}  // namespace platform::mci
