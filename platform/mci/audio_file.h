// A stereo audio file written block by block through libsndfile: 16-bit
// PCM WAV, 16-bit FLAC or Ogg Vorbis. The file is opened through the file
// layer (platform/fs) and libsndfile writes it through that stream, so it
// goes wherever the file layer's other files go.
#ifndef QUAVLET_PLATFORM_MCI_AUDIO_FILE_H
#define QUAVLET_PLATFORM_MCI_AUDIO_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/mci/dither.h"
#include "platform/mci/sound.h"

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
  // fade rather than buzz. False when the file cannot take them: a write
  // error, or more than the 4 GB a WAV file can count.
  bool Put(const float* interleaved, std::size_t frames);
  // For a WAV file that is still being written: its header's sizes are
  // brought up to what was put, and all of it is handed to the file, so the
  // file reads whole as it stands (also after the process is killed).
  // Writing goes on at its end.
  bool UpdateHeader();
  // Completes the file (sizes, last frames of the encoder) and closes it.
  bool Finish();

 private:
  platform::fs::File stream_;
  sf_private_tag* file_ = nullptr;
  AudioFormat format_;
  bool pcm_ = true;
  std::uint64_t frames_ = 0;
  Dithered16 dither_;
  std::vector<std::int16_t> buffer_;
};

}  // namespace platform::mci

#endif
