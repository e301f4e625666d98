#include "platform/mci/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::mci {

namespace {
constexpr std::size_t kChunkFrames = 4096;
// A WAV file counts its data bytes in 32 bits, beside a 36-byte header.
constexpr std::uint64_t kMaxWavFrames = (0xFFFFFFFFull - 36) / 4;

// libsndfile reads and writes the file through the file layer's stream.
std::FILE* StreamOf(void* user) { return static_cast<std::FILE*>(user); }

sf_count_t StreamLength(void* user) {
  std::FILE* f = StreamOf(user);
  const off_t at = ::ftello(f);
  if (at < 0 || ::fseeko(f, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(f);
  if (::fseeko(f, at, SEEK_SET) != 0) return -1;
  return end;
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  std::FILE* f = StreamOf(user);
  if (::fseeko(f, static_cast<off_t>(offset), whence) != 0) return -1;
  return ::ftello(f);
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), StreamOf(user)));
}

sf_count_t StreamWrite(const void* buffer, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), StreamOf(user)));
}

sf_count_t StreamTell(void* user) { return ::ftello(StreamOf(user)); }

}  // namespace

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
  // The name the user gave (a file: output) or one of ours: as given.
  if (!stream_.Open(path, platform::fs::File::Mode::kWrite, platform::fs::Target::kAsGiven)) return;
  SF_VIRTUAL_IO io = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};  // copied by libsndfile
  file_ = sf_open_virtual(&io, SFM_WRITE, &info, stream_.handle());
  if (!file_) {
    stream_.Close();
    return;
  }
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

bool AudioFile::UpdateHeader() {
  if (!file_) return false;
  sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  return sf_error(file_) == SF_ERR_NO_ERROR && std::fflush(stream_.handle()) == 0;
}

bool AudioFile::Finish() {
  if (!file_) return false;
  const bool ok = sf_error(file_) == SF_ERR_NO_ERROR;
  const int rc = sf_close(file_);
  file_ = nullptr;
  const bool closed = stream_.Close();
  return ok && rc == 0 && closed;
}

}  // namespace platform::mci
