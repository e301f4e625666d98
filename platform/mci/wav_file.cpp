#include "platform/mci/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::mci {

namespace {
// A WAV file counts its data bytes in 32 bits, beside a 36-byte header.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
}  // namespace

WavFile::WavFile(const std::string& path, int sampleRate)
    : file_(std::fopen(path.c_str(), "wb")), sampleRate_(static_cast<std::uint32_t>(sampleRate)) {
  if (!file_) return;
  // setvbuf has to come before any other operation on the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  if (!PutHeader(0)) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

WavFile::~WavFile() {
  if (file_) std::fclose(file_);
}

bool WavFile::Put(const float* interleaved, std::size_t frames) {
  if (!file_) return false;
  if (dataBytes_ + frames * 4 > kMaxDataBytes) return false;
  constexpr std::size_t kChunk = sizeof buffer_ / sizeof buffer_[0];
  std::size_t left = frames * 2;
  while (left > 0) {
    // 5000 frames are 10000 samples, written as 4096, 4096 and 1808.
    const std::size_t n = std::min(left, kChunk);
    dither_.Convert(interleaved, buffer_, n);
    if (std::fwrite(buffer_, sizeof buffer_[0], n, file_) != n) return false;
    interleaved += n;
    left -= n;
  }
  dataBytes_ += frames * 4;
  return true;
}

bool WavFile::Sync() {
  if (!file_) return false;
  // The final seek matters: without it the next Put would write over the audio just after the
  // header.
  return std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
         PutHeader(static_cast<std::uint32_t>(dataBytes_)) && std::fflush(file_) == 0 &&
         std::fseek(file_, 0, SEEK_END) == 0;
}

bool WavFile::Finish() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
            PutHeader(static_cast<std::uint32_t>(dataBytes_));
  // fclose stands first so that it runs even when the header failed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool WavFile::PutHeader(std::uint32_t dataBytes) {
  std::uint8_t h[44];
  auto le = [&h](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out the first eight bytes: 44 - 8 = 36, plus the data.
  le(4, 36 + dataBytes, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  le(16, 16, 4);  // format chunk length
  le(20, 1, 2);   // PCM
  le(22, 2, 2);   // stereo
  le(24, sampleRate_, 4);
  le(28, sampleRate_ * 4, 4);  // bytes a second
  le(32, 4, 2);                // bytes a frame
  le(34, 16, 2);               // bits a sample
  std::memcpy(h + 36, "data", 4);
  le(40, dataBytes, 4);
  return std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

}  // namespace platform::mci
