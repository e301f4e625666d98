// Reads a rendered audio file (WAV, FLAC, Ogg Vorbis) back through
// libsndfile, for tests that listen to what was written.
#ifndef QUAVLET_PLATFORM_MCI_TESTS_AUDIO_READER_H
#define QUAVLET_PLATFORM_MCI_TESTS_AUDIO_READER_H

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace audior {

struct Audio {
  bool ok = false;
  int format = 0;  // SF_FORMAT_WAV, SF_FORMAT_FLAC, SF_FORMAT_OGG (major format)
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, full scale 1

  std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double Seconds() const { return sampleRate ? double(Frames()) / sampleRate : 0; }
  // Root mean square of all channels over [from, to) seconds.
  double Rms(double from, double to) const {
    const auto a = std::min(samples.size(), static_cast<std::size_t>(from * sampleRate) * channels);
    const auto b = std::min(samples.size(), static_cast<std::size_t>(to * sampleRate) * channels);
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(b - a));
  }
  // The largest magnitude over [from, to) seconds.
  double Peak(double from, double to) const {
    const auto a = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, from) * sampleRate) * channels);
    const auto b = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * sampleRate) * channels);
    float peak = 0;
    for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
  }
  // The first moment the signal exceeds `level`, in seconds; -1 if never.
  double Onset(double level) const {
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (std::fabs(samples[i]) > level) return double(i / static_cast<std::size_t>(channels)) / sampleRate;
    return -1;
  }
};

inline Audio Read(const std::string& path) {
  Audio a;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return a;
  a.format = info.format & SF_FORMAT_TYPEMASK;
  a.channels = info.channels;
  a.sampleRate = info.samplerate;
  a.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_float(f, a.samples.data(), info.frames);
  a.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * static_cast<std::size_t>(info.channels));
  a.ok = got == info.frames;
  sf_close(f);
  return a;
}

}  // namespace audior

#endif
