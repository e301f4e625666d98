// A rendered song written block by block as a stereo audio file through
// libsndfile: 16-bit PCM WAV, 16-bit FLAC or Ogg Vorbis.
#ifndef QUAVLET_PLATFORM_MCI_AUDIO_FILE_H
#define QUAVLET_PLATFORM_MCI_AUDIO_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mci/sound.h"
#include "platform/mci/dither.h"

struct sf_private_tag;

namespace platform::mci {

class AudioFile {
 public:
  // Creates (or replaces) the file at `path`; see IsOpen.
  AudioFile(const std::string& path, AudioFormat format, int sampleRate);
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;
  ~AudioFile();

  bool IsOpen() const { return file_ != nullptr; }
  // Appends interleaved left/right samples (full scale ±1). The PCM formats
  // get 16 bits with a triangular dither of one step, so that quiet endings
  // fade rather than buzz. False when the file cannot take them.
  bool Put(const float* interleaved, std::size_t frames);
  // Completes the file (sizes, last frames of the encoder).
  bool Finish();

 private:
  sf_private_tag* file_ = nullptr;
  AudioFormat format_;
  bool pcm_ = true;
  std::uint64_t frames_ = 0;
  Dithered16 dither_;
  std::vector<std::int16_t> buffer_;
};

}  // namespace platform::mci

#endif
