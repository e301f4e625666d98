#include "platform/mci/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/mci/id3_tag.h"

namespace platform::mci {

namespace {
constexpr std::size_t kChunkFrames = 4096;
// A WAV file counts its bytes in 32 bits: the data, a 36-byte header and
// the LIST chunk of its tags (each string with its chunk header, a NUL and
// a pad byte, and what libsndfile adds to the software's name).
std::uint64_t MaxWavFrames(const AudioTags& tags) {
  const std::uint64_t list = 12 + 2 * 10 + tags.title.size() + tags.software.size() + 64;
  return (0xFFFFFFFFull - 36 - list) / 4;
}

}  // namespace

// libsndfile reads and writes the file through the file layer's stream,
// which may hold a tag of ours before what libsndfile writes: offsets are
// counted from the view's start.
struct StreamView {
  std::FILE* file;
  std::int64_t start;
};

namespace {

const StreamView& ViewOf(void* user) { return *static_cast<const StreamView*>(user); }

sf_count_t StreamLength(void* user) {
  const StreamView& v = ViewOf(user);
  const off_t at = ::ftello(v.file);
  if (at < 0 || ::fseeko(v.file, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(v.file);
  if (::fseeko(v.file, at, SEEK_SET) != 0) return -1;
  return end - v.start;
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  const StreamView& v = ViewOf(user);
  if (whence == SEEK_SET) offset += v.start;
  if (::fseeko(v.file, static_cast<off_t>(offset), whence) != 0) return -1;
  return ::ftello(v.file) - v.start;
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), ViewOf(user).file));
}

sf_count_t StreamWrite(const void* buffer, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), ViewOf(user).file));
}

sf_count_t StreamTell(void* user) {
  const StreamView& v = ViewOf(user);
  const off_t at = ::ftello(v.file);
  return at < 0 ? -1 : at - v.start;
}

int SndfileFormat(AudioFormat format) {
  switch (format) {
    case AudioFormat::kWav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::kFlac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::kOggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::kMp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case AudioFormat::kOpus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
  }
  return 0;
}

}  // namespace

AudioFile::AudioFile(const std::string& path, AudioFormat format, int sampleRate, const AudioTags& tags)
    : format_(format), maxFrames_(MaxWavFrames(tags)) {
  pcm_ = format == AudioFormat::kWav || format == AudioFormat::kFlac;
  // The name the user gave (a file: output) or one of ours: as given.
  if (!stream_.Open(path, platform::fs::File::Mode::kWrite, platform::fs::Target::kAsGiven)) return;
  if (!Open(sampleRate, tags)) {
    if (file_) sf_close(file_);
    file_ = nullptr;
    stream_.Close();
    return;
  }
  buffer_.resize(2 * kChunkFrames);
}

bool AudioFile::Open(int sampleRate, const AudioTags& tags) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SndfileFormat(format_);
  if (!sf_format_check(&info)) return false;
  // libsndfile's own MP3 tag is ID3v2.3 in Latin-1 with a 30-byte ID3v1
  // copy, which garbles any other text: the MP3 file starts with an ID3v2.4
  // tag of ours instead, and libsndfile writes after it.
  std::string prefix;
  if (format_ == AudioFormat::kMp3) prefix = Id3v2Tag(tags);
  if (!prefix.empty() && std::fwrite(prefix.data(), 1, prefix.size(), stream_.handle()) != prefix.size())
    return false;
  view_ = std::make_unique<StreamView>(StreamView{stream_.handle(), static_cast<std::int64_t>(prefix.size())});
  SF_VIRTUAL_IO io = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};  // copied by libsndfile
  file_ = sf_open_virtual(&io, SFM_WRITE, &info, view_.get());
  if (!file_) return false;
  if (format_ != AudioFormat::kMp3) {
    // Set before the first samples, so that they go into the header.
    if (!tags.title.empty() && sf_set_string(file_, SF_STR_TITLE, tags.title.c_str()) != 0) return false;
    if (!tags.software.empty() && sf_set_string(file_, SF_STR_SOFTWARE, tags.software.c_str()) != 0) return false;
  }
  switch (format_) {
    case AudioFormat::kOggVorbis: {
      double quality = 0.5;  // about 160 kbit/s for stereo at 44.1 kHz
      sf_command(file_, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
      break;
    }
    case AudioFormat::kMp3: {
      // LAME's variable bit rate at its quality 2, about 190 kbit/s. The
      // mode takes the level set before it.
      double level = 0.2;
      int mode = SF_BITRATE_MODE_VARIABLE;
      if (!sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) ||
          !sf_command(file_, SFC_SET_BITRATE_MODE, &mode, sizeof mode))
        return false;
      break;
    }
    default: break;  // Opus at libopus's own rate for stereo music, about 120 kbit/s
  }
  return true;
}

AudioFile::~AudioFile() {
  if (file_) sf_close(file_);
}

bool AudioFile::Put(const float* interleaved, std::size_t frames) {
  if (!file_) return false;
  if (format_ == AudioFormat::kWav && frames_ + frames > maxFrames_) return false;
  frames_ += frames;
  if (!pcm_)
    return sf_writef_float(file_, interleaved, static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames) &&
           StreamIntact();
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunkFrames);
    dither_.Convert(interleaved, buffer_.data(), 2 * n);
    if (sf_writef_short(file_, buffer_.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) return false;
    interleaved += 2 * n;
    frames -= n;
  }
  return StreamIntact();
}

// libsndfile does not always notice a write the stream refused (a full
// disk): its Ogg and MP3 writers never look, nor does the last header
// update of a WAV or FLAC file at closing. The stream's error flag tells.
bool AudioFile::StreamIntact() { return std::ferror(stream_.handle()) == 0; }

bool AudioFile::UpdateHeader() {
  if (!file_) return false;
  sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  return sf_error(file_) == SF_ERR_NO_ERROR && std::fflush(stream_.handle()) == 0 && StreamIntact();
}

bool AudioFile::Finish() {
  if (!file_) return false;
  const bool ok = sf_error(file_) == SF_ERR_NO_ERROR;
  const int rc = sf_close(file_);
  file_ = nullptr;
  const bool intact = std::fflush(stream_.handle()) == 0 && StreamIntact();
  const bool closed = stream_.Close();
  return ok && rc == 0 && intact && closed;
}

}  // namespace platform::mci
