#include "platform/mci/sound_continuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform::mci {

namespace {

constexpr std::size_t kOrder = 32;

// The predictor of order kOrder that fits `x` best (autocorrelation and
// Levinson-Durbin), its poles drawn in a little so that it stays stable:
// x[n] ≈ sum of a[k] x[n - 1 - k]. False for a silent history.
bool FitPredictor(const std::vector<double>& x, std::array<double, kOrder>& a) {
  std::array<double, kOrder + 1> r{};
  for (std::size_t lag = 0; lag <= kOrder; ++lag)
    for (std::size_t n = lag; n < x.size(); ++n) r[lag] += x[n] * x[n - lag];
  if (r[0] <= 1e-12) return false;
  r[0] *= 1.0 + 1e-9;  // a trace of white noise keeps the recursion well conditioned
  a.fill(0.0);
  std::array<double, kOrder> previous{};
  double error = r[0];
  for (std::size_t i = 0; i < kOrder; ++i) {
    double acc = r[i + 1];
    for (std::size_t k = 0; k < i; ++k) acc -= a[k] * r[i - k];
    const double reflection = acc / error;
    previous = a;
    a[i] = reflection;
    for (std::size_t k = 0; k < i; ++k) a[k] = previous[k] - reflection * previous[i - 1 - k];
    error *= 1.0 - reflection * reflection;
    if (error <= 0) return false;
  }
  double g = 1.0;
  for (double& c : a) c *= (g *= 0.998);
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
