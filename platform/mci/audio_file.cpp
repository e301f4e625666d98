#include "platform/mci/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/text/ascii.h"

namespace platform::mci {

namespace {
constexpr std::size_t kChunkFrames = 4096;
// A WAV file counts its data bytes in 32 bits, beside a 36-byte header.
constexpr std::uint64_t kMaxWavFrames = (0xFFFFFFFFull - 36) / 4;
}  // namespace

const AudioFileType* AudioFileTypeForName(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return nullptr;
  const std::string_view ext = path.substr(dot + 1);
  for (const AudioFileType& type : kAudioFileTypes)
    for (std::string_view known : type.extensions)
      if (!known.empty() && platform::text::EqualsIgnoringAsciiCase(ext, known)) return &type;
  return nullptr;
}

AudioFormat AudioFormatForName(std::string_view path) {
  const AudioFileType* type = AudioFileTypeForName(path);
  return type ? type->format : AudioFormat::kWav;
}

AudioFile::AudioFile(const std::string& path, AudioFormat format, int sampleRate) : format_(format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  switch (format) {
    case AudioFormat::kWav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case AudioFormat::kFlac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    case AudioFormat::kOggVorbis: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
  }
  pcm_ = format != AudioFormat::kOggVorbis;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) return;
  if (!pcm_) {
    double quality = 0.5;  // about 160 kbit/s for stereo at 44.1 kHz
    sf_command(file_, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  buffer_.resize(2 * kChunkFrames);
}

AudioFile::~AudioFile() {
  if (file_) sf_close(file_);
}

bool AudioFile::Put(const float* interleaved, std::size_t frames) {
  if (!file_) return false;
  if (format_ == AudioFormat::kWav && frames_ + frames > kMaxWavFrames) return false;
  frames_ += frames;
  if (!pcm_) return sf_writef_float(file_, interleaved, static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames);
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunkFrames);
    dither_.Convert(interleaved, buffer_.data(), 2 * n);
    if (sf_writef_short(file_, buffer_.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) return false;
    interleaved += 2 * n;
    frames -= n;
  }
  return true;
}

bool AudioFile::Finish() {
  if (!file_) return false;
  const bool ok = sf_error(file_) == SF_ERR_NO_ERROR;
  const int rc = sf_close(file_);
  file_ = nullptr;
  return ok && rc == 0;
}

}  // namespace platform::mci
