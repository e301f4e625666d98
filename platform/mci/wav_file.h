// A 16-bit stereo PCM WAV file written block by block, its sizes filled in
// when it is finished, and by Sync while it grows.
#ifndef QUAVLET_PLATFORM_MCI_WAV_FILE_H
#define QUAVLET_PLATFORM_MCI_WAV_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/mci/dither.h"

namespace platform::mci {

class WavFile {
 public:
  // Creates the file and writes a header for `sampleRate`; see IsOpen.
  WavFile(const std::string& path, int sampleRate);
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile();

  bool IsOpen() const { return file_ != nullptr; }
  // Converts interleaved left/right samples (full scale ±1) to 16 bits
  // with a triangular dither of one step, so that quiet endings fade
  // rather than buzz, and appends them. False when the file cannot take
  // them: a write error, or more than the 4 GB a WAV file can count.
  bool Put(const float* interleaved, std::size_t frames);
  // Writes what was put so far to the file and fills in the sizes for it,
  // so the file reads whole as it stands; writing then goes on at its end.
  bool Sync();
  // Fills in the sizes and closes the file.
  bool Finish();

 private:
  bool PutHeader(std::uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  std::uint32_t sampleRate_;
  std::uint64_t dataBytes_ = 0;
  Dithered16 dither_;
  std::int16_t buffer_[4096];
};

}  // namespace platform::mci

#endif
