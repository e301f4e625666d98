#include "platform/mci/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/mci/id3_tag.h"
#include "platform/mci/ogg_opus_end.h"
#include "platform/mci/sound_continuation.h"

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

// An Opus file's end: the sound is continued past its last frame for the
// encoder's look-ahead and the rest of the packet that holds the last
// frame (libsndfile's packets last 20 ms), then a packet more, which fades
// out, so the packets that are kept see nothing but the sound and its
// continuation. Predicted from the last kOpusHistory frames.
constexpr std::size_t kOpusPacket = 960;
constexpr std::size_t kOpusHistory = 1024;

}  // namespace

// libsndfile reads and writes the file through the file layer's stream,
// which may hold a tag of ours before what libsndfile writes: offsets are
// counted from the view's start. An Ogg file's pages may be held back
// (`holdPages`): they reach the stream once a page follows them, so the
// last whole page and what follows it are always still held and can be
// changed; held bytes are only ever appended. Its first kHeadBytes are
// kept too (an Opus file's first page tells its pre-skip).
struct StreamView {
  static constexpr std::size_t kHeadBytes = 512;
  static constexpr std::size_t kHeldBytes = 1 << 17;  // held before pages go on
  std::FILE* file = nullptr;
  std::int64_t start = 0;
  bool holdPages = false;
  std::string head;
  std::string held;
  bool failed = false;  // held pages could not be passed on
};

namespace {

StreamView& ViewOf(void* user) { return *static_cast<StreamView*>(user); }

sf_count_t StreamTell(void* user) {
  const StreamView& v = ViewOf(user);
  const off_t at = ::ftello(v.file);
  if (at < 0) return -1;
  return at - v.start + static_cast<sf_count_t>(v.held.size());
}

sf_count_t StreamLength(void* user) {
  const StreamView& v = ViewOf(user);
  if (v.holdPages) return StreamTell(user);
  const off_t at = ::ftello(v.file);
  if (at < 0 || ::fseeko(v.file, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(v.file);
  if (::fseeko(v.file, at, SEEK_SET) != 0) return -1;
  return end - v.start;
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  const StreamView& v = ViewOf(user);
  if (v.holdPages) {
    // The only place to go is where the held bytes end.
    const sf_count_t at = StreamTell(user);
    const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? at + offset : -1;
    return to == at ? at : -1;
  }
  if (whence == SEEK_SET) offset += v.start;
  if (::fseeko(v.file, static_cast<off_t>(offset), whence) != 0) return -1;
  return ::ftello(v.file) - v.start;
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  if (ViewOf(user).holdPages) return 0;
  return static_cast<sf_count_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), ViewOf(user).file));
}

sf_count_t StreamWrite(const void* buffer, sf_count_t count, void* user) {
  StreamView& v = ViewOf(user);
  const auto* bytes = static_cast<const char*>(buffer);
  const auto size = static_cast<std::size_t>(count);
  if (!v.holdPages) return static_cast<sf_count_t>(std::fwrite(bytes, 1, size, v.file));
  const sf_count_t at = StreamTell(user);
  if (at >= 0 && static_cast<std::uint64_t>(at) < StreamView::kHeadBytes) {
    const auto from = static_cast<std::size_t>(at);
    const std::size_t n = std::min(size, StreamView::kHeadBytes - from);
    if (v.head.size() < from + n) v.head.resize(from + n);
    v.head.replace(from, n, bytes, n);
  }
  v.held.append(bytes, size);
  if (v.held.size() >= StreamView::kHeldBytes && !v.failed) {
    // Two pages at least fit in what is held (a page is at most 64 KiB):
    // none means what was written is no stream of pages.
    const std::size_t ready = OggBytesBeforeLastPage(v.held);
    if (ready == 0 || std::fwrite(v.held.data(), 1, ready, v.file) != ready) v.failed = true;
    v.held.erase(0, ready);
  }
  return count;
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
  view_ = std::make_unique<StreamView>();
  view_->file = stream_.handle();
  view_->start = static_cast<std::int64_t>(prefix.size());
  view_->holdPages = format_ == AudioFormat::kOpus;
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
  if (format_ == AudioFormat::kOpus) KeepRecent(interleaved, frames);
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
// update of a WAV or FLAC file at closing. The stream's error flag tells,
// and the view's for the held pages it passed on.
bool AudioFile::StreamIntact() { return std::ferror(stream_.handle()) == 0 && !(view_ && view_->failed); }

bool AudioFile::UpdateHeader() {
  if (!file_) return false;
  sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  return sf_error(file_) == SF_ERR_NO_ERROR && std::fflush(stream_.handle()) == 0 && StreamIntact();
}

void AudioFile::KeepRecent(const float* interleaved, std::size_t frames) {
  const std::size_t keep = std::min(frames, kOpusHistory);
  const std::size_t old = std::min(recent_.size() / 2, kOpusHistory - keep);
  recent_.erase(recent_.begin(), recent_.end() - static_cast<std::ptrdiff_t>(2 * old));
  recent_.insert(recent_.end(), interleaved + 2 * (frames - keep), interleaved + 2 * frames);
}

bool AudioFile::Finish() {
  if (!file_) return false;
  bool ok = sf_error(file_) == SF_ERR_NO_ERROR;
  // libsndfile ends an Opus file with what its encoder has been given: the
  // sound is continued past its end, and the held pages are cut at its
  // last frame before they are written.
  std::optional<std::uint16_t> preSkip;
  if (format_ == AudioFormat::kOpus && frames_ > 0) {
    preSkip = OggOpusPreSkip(view_->head);
    ok = ok && preSkip.has_value();
    if (ok) {
      const std::size_t frames = *preSkip + 2 * kOpusPacket;
      std::vector<float> more(2 * frames);
      ContinueSound(recent_.data(), recent_.size() / 2, 2, more.data(), frames, kOpusPacket);
      ok = sf_writef_float(file_, more.data(), static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames);
    }
  }
  const int rc = sf_close(file_);
  file_ = nullptr;
  if (view_->holdPages) {
    std::string& held = view_->held;
    if (preSkip) ok = ok && EndOggOpusAt(held, *preSkip + frames_);
    ok = ok && !view_->failed && std::fwrite(held.data(), 1, held.size(), stream_.handle()) == held.size();
  }
  const bool intact = std::fflush(stream_.handle()) == 0 && StreamIntact();
  const bool closed = stream_.Close();
  return ok && rc == 0 && intact && closed;
}

}  // namespace platform::mci
