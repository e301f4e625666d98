// Reads the 16-bit PCM samples of a WAV file, for tests that listen to
// what was rendered.
#ifndef QUAVLET_PLATFORM_MCI_TESTS_WAV_READER_H
#define QUAVLET_PLATFORM_MCI_TESTS_WAV_READER_H

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wavr {

struct Wav {
  int channels = 0;
  int sampleRate = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
  // Root mean square of all channels over [from, to) seconds.
  double Rms(double from, double to) const {
    std::size_t a = static_cast<std::size_t>(from * sampleRate) * channels;
    std::size_t b = std::min(samples.size(), static_cast<std::size_t>(to * sampleRate) * channels);
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(b - a));
  }
  // The first moment the signal exceeds `level`, in seconds; -1 if never.
  double Onset(int level) const {
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (std::abs(int(samples[i])) > level) return double(i / channels) / sampleRate;
    return -1;
  }
};

inline std::uint32_t Le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
  return v;
}

// Empty (channels 0) when the file is not a 16-bit PCM WAV file.
inline Wav Read(const std::string& path) {
  Wav w;
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  std::size_t pos = 12;
  int bits = 0, channels = 0;
  while (pos + 8 <= b.size()) {
    std::string id = b.substr(pos, 4);
    std::uint32_t len = Le(b, pos + 4, 4);
    pos += 8;
    if (id == "fmt " && len >= 16 && pos + 16 <= b.size()) {
      channels = int(Le(b, pos + 2, 2));
      w.sampleRate = int(Le(b, pos + 4, 4));
      bits = int(Le(b, pos + 14, 2));
    } else if (id == "data") {
      std::size_t n = std::min<std::size_t>(len, b.size() - pos) / 2;
      w.samples.resize(n);
      for (std::size_t i = 0; i < n; ++i) w.samples[i] = std::int16_t(Le(b, pos + 2 * i, 2));
    }
    pos += len + (len & 1);
  }
  if (bits == 16) w.channels = channels;
  return w;
}

}  // namespace wavr

#endif
