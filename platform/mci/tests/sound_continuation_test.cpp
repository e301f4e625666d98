// A sound continued past its end by prediction: what an Opus file's
// encoder is given after the last frame.
#include "platform/mci/sound_continuation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform::mci {
namespace {

// Stereo: two tones on the left, one on the right, from frame `from` on.
std::vector<float> Tones(std::size_t frames, std::size_t from = 0) {
  std::vector<float> s(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(from + i) / 48000;
    s[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t) + 0.3 * std::sin(2 * M_PI * 1234 * t));
    s[2 * i + 1] = static_cast<float>(0.6 * std::sin(2 * M_PI * 97 * t + 1));
  }
  return s;
}

TEST(SoundContinuation, TonesGoOnAsTheyWereAndFadeOutAtTheEnd) {
  const std::size_t history = 1024, frames = 2232, fade = 960;
  const std::vector<float> past = Tones(history);
  const std::vector<float> truth = Tones(frames, history);
  std::vector<float> out(2 * frames, 9.0f);
  ContinueSound(past.data(), history, 2, out.data(), frames, fade);
  // For two milliseconds what the tones would have been, closely; up to the fade as
  // strong as they were.
  double worst = 0;
  for (std::size_t i = 0; i < 2 * 96; ++i) worst = std::max(worst, double(std::fabs(out[i] - truth[i])));
  EXPECT_LT(worst, 0.03);
  for (std::size_t c = 0; c < 2; ++c) {
    double got = 0, want = 0;
    for (std::size_t i = 0; i < frames - fade; ++i) {
      got += double(out[2 * i + c]) * out[2 * i + c];
      want += double(truth[2 * i + c]) * truth[2 * i + c];
    }
    EXPECT_NEAR(std::sqrt(got / want), 1.0, 0.1) << "channel " << c;
  }
  // The fade ends in silence.
  EXPECT_LT(std::fabs(out[2 * frames - 2]), 1e-6);
  EXPECT_LT(std::fabs(out[2 * frames - 1]), 1e-6);
  for (float v : out) EXPECT_LE(std::fabs(v), 1.0f);
}

TEST(SoundContinuation, SilenceOrTooLittleToPredictFromGoesOnAsSilence) {
  const std::vector<float> silent(2 * 1024, 0.0f);
  const std::vector<float> tones = Tones(50);
  struct Case {
    const char* what;
    const float* history;
    std::size_t frames;
  } cases[] = {
      {"a silent history", silent.data(), 1024},
      {"fifty frames", tones.data(), 50},
      {"none", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> out(2 * 500, 9.0f);
    ContinueSound(c.history, c.frames, 2, out.data(), 500, 100);
    for (float v : out) ASSERT_EQ(v, 0.0f);
  }
}

}  // namespace
}  // namespace platform::mci
