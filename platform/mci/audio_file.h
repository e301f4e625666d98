// A stereo audio file written block by block through libsndfile: 16-bit
// PCM WAV, 16-bit FLAC, Ogg Vorbis, MP3 or Ogg Opus, with its tags. The
// file is opened through the file layer (platform/fs) and libsndfile writes
// it through that stream, so it goes wherever the file layer's other files
// go; an MP3 file's ID3v2 tag goes first through the same stream.
#ifndef QUAVLET_PLATFORM_MCI_AUDIO_FILE_H
#define QUAVLET_PLATFORM_MCI_AUDIO_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/mci/dither.h"
#include "platform/mci/sound.h"

struct sf_private_tag;

namespace platform::mci {

struct StreamView;

class AudioFile {
 public:
  // Creates (or replaces) the file at `path` with `tags`; see IsOpen. Not
  // open either when the format does not take the rate (Opus: 48000) or a
  // tag cannot be written.
  AudioFile(const std::string& path, AudioFormat format, int sampleRate, const AudioTags& tags = {});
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
  // An Opus file ends on the last frame put, as the others do. False when
  // any of it, from the first byte, could not be written.
  bool Finish();

 private:
  bool Open(int sampleRate, const AudioTags& tags);
  bool StreamIntact();
  // Keeps the last frames put, which an Opus file's end is continued from.
  void KeepRecent(const float* interleaved, std::size_t frames);

  platform::fs::File stream_;
  std::unique_ptr<StreamView> view_;  // the stream as libsndfile sees it
  sf_private_tag* file_ = nullptr;
  AudioFormat format_;
  bool pcm_ = true;
  std::uint64_t frames_ = 0;
  std::uint64_t maxFrames_ = 0;  // a WAV file's limit
  Dithered16 dither_;
  std::vector<std::int16_t> buffer_;
  std::vector<float> recent_;  // Opus: the last frames put, interleaved
};

}  // namespace platform::mci

#endif
