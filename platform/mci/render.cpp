// Offline rendering: a Standard MIDI File played by synthesizers of its
// own, as fast as the machine allows, into an audio file.
//
// The song's notes are shared among several synthesizers, each on a thread
// of its own (note_sharing.h). Every one plays the whole file through its
// own player, but a note's events (on, off, key pressure) reach only the
// synthesizer that owns the note's key on its channel; everything else
// (controllers, programs, pitch bends, system exclusive) reaches all. Voices,
// reverb and chorus add up, so the synthesizers' outputs summed sound as one
// synthesizer playing every note would; not to the sample, since FluidSynth
// starts a voice a little differently depending on what its voice slot
// played before. Each renders ahead into a small ring of blocks; this thread
// sums the blocks, writes them and decides when the song and its tail have
// ended.
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/mci/engine.h"
#include "platform/mci/errors.h"
#include "platform/mci/note_sharing.h"
#include "platform/mci/smf_normalise.h"
#include "platform/mci/smf_scan.h"
#include "platform/mci/sound.h"
#include "platform/text/ascii.h"
#include "platform/mci/audio_file.h"
#include "platform/mci/pass_layout.h"

namespace platform::mci {

namespace {

// Large blocks let each synthesizer mix many 64-frame steps per call;
// events still fall on their own 64-frame step.
constexpr int kRenderBlock = 8192;
// How many blocks a synthesizer may render ahead of the writer.
constexpr std::uint64_t kRing = 4;
constexpr std::uint64_t kMaxMidiSize = 64ull << 20;
constexpr int kMaxSynthesizers = 8;

// What every synthesizer and the writer share, guarded by `mutex`.
struct Meeting {
  std::mutex mutex;
  std::condition_variable toWorkers, toWriter;
  std::uint64_t written = 0;  // blocks the writer has taken
  std::uint64_t granted = 0;  // blocks allowed after the song's end
  bool stop = false;
};

// One synthesizer of a render and the notes it plays.
struct Part {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  const KeyOwners* owners = nullptr;
  std::uint8_t index = 0;
  std::vector<float> left, right;  // kRing blocks each
  // Guarded by the meeting's mutex:
  bool started = false;
  std::uint32_t error = 0;
  std::uint64_t rendered = 0;     // blocks rendered
  bool songOver = false;          // its player has reached the song's end
  std::vector<int> voices;        // per ring slot: voices sounding after the block
  std::vector<std::int64_t> tick;  // per ring slot: the player's tick after the block

  Part() = default;
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

int ForwardOwnNotes(void* data, fluid_midi_event_t* event) {
  Part* part = static_cast<Part*>(data);
  const int type = fluid_midi_event_get_type(event);
  if (type == 0x80 || type == 0x90 || type == 0xA0) {
    const auto channel = static_cast<std::size_t>(fluid_midi_event_get_channel(event) & 15);
    const auto key = static_cast<std::size_t>(fluid_midi_event_get_key(event) & 127);
    if ((*part->owners)[channel][key] != part->index) return FLUID_OK;
  }
  return fluid_synth_handle_midi_event(part->synth, event);
}

// Starts one part: its synthesizer with the SoundFont, its player with the
// song. Returns 0 or an MCI error number.
std::uint32_t StartPart(Part& part, const std::string& soundFont, const std::string& bytes, int sampleRate,
                        std::uint32_t startTick) {
  part.settings = new_fluid_settings();
  if (!part.settings) return kOutOfMemory;
  fluid_settings_setint(part.settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(part.settings, "synth.cpu-cores", 1);
  fluid_settings_setnum(part.settings, "synth.sample-rate", sampleRate);
  fluid_settings_setstr(part.settings, "player.timing-source", "sample");
  fluid_settings_setint(part.settings, "synth.lock-memory", 0);
  part.synth = new_fluid_synth(part.settings);
  if (!part.synth) return kCannotLoadDriver;
  if (fluid_synth_sfload(part.synth, soundFont.c_str(), 1) == FLUID_FAILED) return kSeqNoMidiPresent;
  part.player = new_fluid_player(part.synth);
  if (!part.player || fluid_player_add_mem(part.player, bytes.data(), bytes.size()) != FLUID_OK)
    return kOutOfMemory;
  fluid_player_set_playback_callback(part.player, ForwardOwnNotes, &part);
  part.left.assign(kRing * kRenderBlock, 0.0f);
  part.right.assign(kRing * kRenderBlock, 0.0f);
  part.voices.assign(kRing, 0);
  part.tick.assign(kRing, 0);
  // The player seeks before its first block: the notes before the start
  // are left out, every other event before it is sent at once.
  if (startTick > 0 && fluid_player_seek(part.player, static_cast<int>(startTick)) != FLUID_OK) return kInternal;
  fluid_player_play(part.player);
  return 0;
}

// A part's thread: start, then render block after block while the song
// lasts and the ring has room, and after the song only the blocks the
// writer grants.
void RunPart(Part& part, Meeting& meeting, const SmfInfo& info, const std::string& soundFont,
             const std::string& bytes, int sampleRate, std::uint32_t startTick) {
  std::uint32_t error = kOutOfMemory;
  try {
    error = StartPart(part, soundFont, bytes, sampleRate, startTick);
  } catch (const std::bad_alloc&) {
  }
  {
    std::lock_guard<std::mutex> lock(meeting.mutex);
    part.started = true;
    part.error = error;
  }
  meeting.toWriter.notify_one();
  if (error != 0) return;
  for (std::uint64_t block = 0;; ++block) {
    const bool songOver = !(fluid_player_get_status(part.player) == FLUID_PLAYER_PLAYING &&
                            fluid_player_get_current_tick(part.player) >= 0 &&
                            static_cast<std::uint32_t>(fluid_player_get_current_tick(part.player)) < info.lengthTicks);
    {
      std::unique_lock<std::mutex> lock(meeting.mutex);
      part.songOver = songOver;
      meeting.toWriter.notify_one();
      meeting.toWorkers.wait(lock, [&] {
        return meeting.stop || (block < meeting.written + kRing && (!songOver || block < meeting.granted));
      });
      if (meeting.stop) return;
    }
    const std::size_t at = static_cast<std::size_t>(block % kRing) * kRenderBlock;
    const int rc = fluid_synth_write_float(part.synth, kRenderBlock, part.left.data() + at, 0, 1,
                                           part.right.data() + at, 0, 1);
    const int voices = fluid_synth_get_active_voice_count(part.synth);
    const int tick = fluid_player_get_current_tick(part.player);
    {
      std::lock_guard<std::mutex> lock(meeting.mutex);
      if (rc != FLUID_OK) part.error = kInternal;
      part.voices[block % kRing] = voices;
      part.tick[block % kRing] = tick;
      part.rendered = block + 1;
    }
    meeting.toWriter.notify_one();
  }
}

RenderResult Fail(std::uint32_t error, std::string message) {
  RenderResult r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

int PickSynthesizers(int asked) {
  if (asked > 0) return std::min(asked, kMaxSynthesizers);
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 1u, static_cast<unsigned>(kMaxSynthesizers)));
}

// Takes the rendered blocks in order, sums and writes them, reports
// progress, and decides the end: the song ends with its last event; the
// player's own wait for silence is replaced by a tail that ends once the
// sum has stayed quiet for quietSeconds, or after maxTailSeconds. Runs on
// the caller's thread; the parts wait for it to stop them.
// Where the rendered frames go (stereo, interleaved); false when they could
// not be written.
using Sink = std::function<bool(const float* frames, std::size_t count)>;

RenderResult WriteBlocks(std::vector<std::unique_ptr<Part>>& parts, Meeting& meeting, const SmfInfo& info,
                         const RenderOptions& options, std::uint32_t startTick, const Sink& out) {
  RenderResult result;
  std::unique_lock<std::mutex> lock(meeting.mutex);
  meeting.toWriter.wait(lock, [&] {
    return std::all_of(parts.begin(), parts.end(), [](const auto& p) { return p->started; });
  });
  for (const auto& p : parts)
    if (p->error != 0) {
      result.error = p->error;
      return result;
    }

  std::vector<float> mix(2 * kRenderBlock);
  const double total = std::max<double>(double(info.lengthTicks) - startTick, 1.0);
  const auto maxTail = static_cast<std::uint64_t>(options.maxTailSeconds * options.sampleRate);
  const auto quietFrames = static_cast<std::uint64_t>(std::max(0.0, options.quietSeconds) * options.sampleRate);
  const float quietLevel = static_cast<float>(std::pow(10.0, options.quietDbfs / 20.0));
  std::uint64_t tail = 0;   // frames rendered after the song's end
  std::uint64_t produced = 0;  // frames rendered so far, discarded or written
  const std::uint64_t discard = options.discardFrames;
  const std::uint64_t exact = options.exactFrames;
  std::uint64_t quiet = 0;  // the last frames that all stayed below quietLevel
  int lastPercent = -1;
  for (std::uint64_t block = 0;; ++block) {
    // Wait until every part has rendered this block. A part that has
    // reached the song's end before it waits for a grant: while another
    // part's song goes on, the block belongs to the song; once all have
    // reached the end, it is a block of tail.
    bool inTail = false;
    for (bool granted = false;;) {
      bool ready = true, allAtBlock = true, someoneGoesOn = false;
      for (const auto& p : parts) {
        if (p->error != 0) {
          result.error = kInternal;
          result.message = "The synthesizer failed while rendering the song.";
          return result;
        }
        if (p->rendered > block) {
          someoneGoesOn = true;
          continue;
        }
        ready = false;
        if (p->rendered < block || !p->songOver) allAtBlock = false;
      }
      if (ready) break;
      if (allAtBlock && !granted) {
        if (!someoneGoesOn) {
          if (exact == 0 && tail >= maxTail) return result;
          inTail = true;
        }
        granted = true;
        meeting.granted = block + 1;
        meeting.toWorkers.notify_all();
      }
      meeting.toWriter.wait(lock);
    }
    const std::int64_t tick = parts[0]->tick[block % kRing];
    lock.unlock();

    if (options.cancelled && options.cancelled()) {
      result.error = kFileNotSaved;
      result.cancelled = true;
      result.message = "The render was cancelled.";
      lock.lock();
      return result;
    }
    const std::size_t at = static_cast<std::size_t>(block % kRing) * kRenderBlock;
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (const auto& p : parts) {
      const float* l = p->left.data() + at;
      const float* r = p->right.data() + at;
      for (int i = 0; i < kRenderBlock; ++i) {
        mix[static_cast<std::size_t>(2 * i)] += l[i];
        mix[static_cast<std::size_t>(2 * i + 1)] += r[i];
      }
    }
    // In the tail, the audio ends where it has been quiet long enough
    // (counting the quiet that began before the song's end); audio of an
    // exact length ends there and nowhere else.
    std::size_t frames = kRenderBlock;
    bool ended = false;
    for (std::size_t i = 0; exact == 0 && i < frames; ++i) {
      const bool loud = std::fabs(mix[2 * i]) >= quietLevel || std::fabs(mix[2 * i + 1]) >= quietLevel;
      quiet = loud ? 0 : quiet + 1;
      if (inTail && quiet >= quietFrames) {
        frames = i + 1;
        ended = true;
        break;
      }
    }
    if (inTail) tail += frames;
    // The part of the block that is written: not what is discarded, and
    // for an exact length not what lies past it.
    std::uint64_t from = produced < discard ? std::min<std::uint64_t>(frames, discard - produced) : 0;
    std::uint64_t to = frames;
    if (exact > 0) {
      const std::uint64_t end = discard + exact;
      to = produced >= end ? 0 : std::min<std::uint64_t>(frames, end - produced);
      ended = produced + frames >= end;
    }
    produced += frames;
    const std::size_t count = to > from ? static_cast<std::size_t>(to - from) : 0;
    errno = 0;
    const bool written = count == 0 || out(mix.data() + 2 * from, count);
    if (written && !inTail && options.progress) {
      const int percent = static_cast<int>(100.0 * (double(tick) - startTick) / total);
      if (percent != lastPercent) {
        lastPercent = percent;
        options.progress(std::clamp(percent, 0, 100) / 100.0);
      }
    }

    lock.lock();
    if (!written) {
      result.error = kFileWrite;
      result.fileError = errno != 0 ? platform::fs::ErrorNumberFromErrno(errno) : platform::fs::kErrIoError;
      return result;
    }
    meeting.written = block + 1;
    result.audioSeconds += double(count) / options.sampleRate;
    if (ended) return result;
    meeting.toWorkers.notify_all();
  }
}

// The song's sound, rendered by synthesizers side by side, into `out`.
RenderResult RenderSound(const std::string& bytes, const SmfInfo& info, const std::string& fontPath,
                         std::uint32_t startTick, const RenderOptions& options, const Sink& out) {
  KeyOwners owners;
  std::vector<std::unique_ptr<Part>> parts(ShareNotes(info, PickSynthesizers(options.threads), owners));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k] = std::make_unique<Part>();
    parts[k]->owners = &owners;
    parts[k]->index = static_cast<std::uint8_t>(k);
  }
  Meeting meeting;
  std::vector<std::thread> threads;
  threads.reserve(parts.size());
  // On every way out the parts are stopped and joined before what they
  // use goes away.
  struct Stopper {
    Meeting& meeting;
    std::vector<std::thread>& threads;
    ~Stopper() {
      {
        std::lock_guard<std::mutex> lock(meeting.mutex);
        meeting.stop = true;
      }
      meeting.toWorkers.notify_all();
      for (std::thread& t : threads) t.join();
    }
  } stopper{meeting, threads};
  for (auto& part : parts) {
    try {
      threads.emplace_back(RunPart, std::ref(*part), std::ref(meeting), std::cref(info), std::cref(fontPath),
                           std::cref(bytes), options.sampleRate, startTick);
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> lock(meeting.mutex);
      part->started = true;  // never will: the render fails
      part->error = kOutOfMemory;
    }
  }
  return WriteBlocks(parts, meeting, info, options, startTick, out);
}

bool Repeated(const RenderOptions& options) {
  return (options.passes > 1 || options.loop) && options.passes >= 1 && options.passFrames > 0;
}

// The sound of one pass and what rings on after it, kept while its copies
// are written: in a file of the work folder, or in memory when there is
// none. Stereo float frames.
class PassSound {
 public:
  PassSound() = default;
  PassSound(const PassSound&) = delete;
  PassSound& operator=(const PassSound&) = delete;
  ~PassSound() {
    if (path_.empty()) return;
    file_.Close();
    platform::fs::RemoveFile(path_);
  }
  bool Open(const std::string& folder) {
    if (folder.empty()) return true;
    path_ = platform::fs::PathIn(folder, "pass.f32");
    return file_.Open(path_, platform::fs::File::Mode::kWrite, platform::fs::Target::kAsGiven);
  }
  bool Append(const float* frames, std::size_t count) {
    frames_ += count;
    if (path_.empty()) {
      memory_.insert(memory_.end(), frames, frames + 2 * count);
      return true;
    }
    return file_.Write(std::string_view(reinterpret_cast<const char*>(frames), 2 * count * sizeof(float)));
  }
  // Once every frame is in: ready to be read.
  bool Done() {
    if (path_.empty()) return true;
    return file_.Close() && file_.Open(path_, platform::fs::File::Mode::kRead, platform::fs::Target::kAsGiven);
  }
  // Adds frames [at, at + count) to `mix`.
  bool AddTo(std::uint64_t at, std::size_t count, float* mix) {
    const float* from = nullptr;
    if (path_.empty()) {
      from = memory_.data() + 2 * at;
    } else {
      buffer_.resize(2 * count);
      if (::fseeko(file_.handle(), static_cast<off_t>(2 * at * sizeof(float)), SEEK_SET) != 0 ||
          file_.Read(buffer_.data(), 2 * count * sizeof(float)) != 2 * count * sizeof(float))
        return false;
      from = buffer_.data();
    }
    for (std::size_t i = 0; i < 2 * count; ++i) mix[i] += from[i];
    return true;
  }
  std::uint64_t frames() const { return frames_; }

 private:
  std::string path_;
  platform::fs::File file_;
  std::vector<float> memory_;
  std::vector<float> buffer_;
  std::uint64_t frames_ = 0;
};

// A repeated render: the song file holds one pass, which is rendered once
// with what rings on after it (the first half of the progress); then the
// audio is written as copies of that sound (pass_layout.h).
RenderResult RenderPasses(const std::string& bytes, const SmfInfo& info, const std::string& fontPath,
                          std::uint32_t startTick, const RenderOptions& options, const Sink& out) {
  // A failure of the work folder is said as such: the target's disk may
  // have room.
  const auto workFolderFailed = [&options] {
    RenderResult r = Fail(kFileWrite, "The sound of a pass could not be kept in the folder " + options.workFolder + ".");
    r.fileError = errno != 0 ? platform::fs::ErrorNumberFromErrno(errno) : platform::fs::kErrIoError;
    return r;
  };
  PassSound sound;
  errno = 0;
  if (!sound.Open(options.workFolder)) return workFolderFailed();
  RenderOptions once = options;
  once.discardFrames = 0;
  once.exactFrames = 0;
  if (options.progress) once.progress = [&options](double f) { options.progress(f / 2); };
  RenderResult result = RenderSound(bytes, info, fontPath, startTick, once,
                                    [&sound](const float* frames, std::size_t count) { return sound.Append(frames, count); });
  if (result.error == kFileWrite && !options.workFolder.empty())
    result.message = "The sound of a pass could not be kept in the folder " + options.workFolder + ".";
  if (result.error != 0) return result;
  errno = 0;
  if (!sound.Done()) return workFolderFailed();

  PassLayout layout;
  layout.passes = options.passes;
  layout.passFrames = options.passFrames;
  layout.loop = options.loop;
  layout.soundFrames = sound.frames();
  const std::uint64_t total = layout.Length();
  std::vector<float> mix(2 * kRenderBlock);
  result.audioSeconds = 0;
  int lastPercent = -1;
  for (std::uint64_t from = 0; from < total; from += kRenderBlock) {
    if (options.cancelled && options.cancelled()) {
      result.error = kFileNotSaved;
      result.cancelled = true;
      result.message = "The render was cancelled.";
      return result;
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kRenderBlock, total - from));
    std::fill(mix.begin(), mix.end(), 0.0f);
    bool read = true;
    layout.Stretches(from, count, [&](std::uint64_t soundAt, std::uint64_t at, std::uint64_t frames) {
      read = read && sound.AddTo(soundAt, static_cast<std::size_t>(frames), mix.data() + 2 * at);
    });
    if (!read) return workFolderFailed();
    errno = 0;
    if (!out(mix.data(), count)) {
      result.error = kFileWrite;
      result.fileError = errno != 0 ? platform::fs::ErrorNumberFromErrno(errno) : platform::fs::kErrIoError;
      return result;
    }
    result.audioSeconds += double(count) / options.sampleRate;
    const int percent = static_cast<int>(50 + 50.0 * double(from + count) / double(total));
    if (options.progress && percent != lastPercent) {
      lastPercent = percent;
      options.progress(std::min(percent, 100) / 100.0);
    }
  }
  return result;
}

RenderResult Render(const std::string& midiPath, const std::string& audioPath, const RenderOptions& options) {
  QuietFluidLog();
  if (!platform::fs::IsFile(midiPath)) {
    if (platform::fs::Exists(midiPath)) return Fail(kInvalidFile, midiPath + " is not a Standard MIDI File that can be played.");
    return Fail(kFileNotFound, "The MIDI file " + midiPath + " was not found.");
  }
  std::optional<std::uint64_t> size = platform::fs::FileSize(midiPath);
  if (size && *size > kMaxMidiSize) return Fail(kInvalidFile, midiPath + " is too large to be a song.");
  std::string bytes;
  int error = 0;
  if (!platform::fs::ReadFile(midiPath, bytes, &error)) {
    if (error == 53 || error == 76) return Fail(kFileNotFound, "The MIDI file " + midiPath + " was not found.");
    return Fail(kFileRead, "The MIDI file " + midiPath + " could not be read.");
  }
  PreparedSmf prepared = PrepareSmf(bytes);
  if (prepared.error == 0 && !PlayerLoads(prepared.bytes)) prepared.error = kInvalidFile;
  if (prepared.error == kInvalidFile)
    return Fail(kInvalidFile, midiPath + " is not a Standard MIDI File that can be played.");
  if (prepared.error) return Fail(prepared.error, midiPath + ": " + std::string(ErrorText(prepared.error)));
  bytes = std::move(prepared.bytes);
  std::optional<SmfInfo> info = std::move(prepared.info);

  std::string soundFont = options.soundFont.empty() ? ResolveSettings({}).soundFont : options.soundFont;
  if (!platform::fs::IsFile(soundFont))
    return Fail(kSeqNoMidiPresent, "The SoundFont " + soundFont + " was not found.");
  const std::string fontPath = platform::fs::Resolve(soundFont);

  // Notes before the start are left out; a song shorter than that is
  // rendered from where it ends.
  const std::uint32_t startTick = std::min<std::uint32_t>(
      info->lengthTicks, static_cast<std::uint32_t>(std::max(0, options.skipQuarterNotes)) *
                             static_cast<std::uint32_t>(info->division));

  RenderResult result;
  // Rendered beside the target and renamed over it once complete.
  platform::fs::ReplacingFile target;
  int fileError = 0;
  if (!target.Begin(audioPath, platform::fs::Target::kAsGiven, &fileError)) {
    result = Fail(kFileWrite, "The file " + audioPath + " could not be created.");
    result.fileError = fileError;
    return result;
  }
  {
    AudioFile out(target.temporary(), options.format, options.sampleRate, options.tags);
    if (!out.IsOpen()) return Fail(kFileWrite, "The file " + audioPath + " could not be created.");
    const Sink put = [&out](const float* frames, std::size_t count) { return out.Put(frames, count); };
    if (Repeated(options)) result = RenderPasses(bytes, *info, fontPath, startTick, options, put);
    else result = RenderSound(bytes, *info, fontPath, startTick, options, put);
    if (result.error == 0 && !out.Finish()) result.error = kFileWrite;
  }
  if (result.error != 0) {
    // The temporary file goes with `target`; an older file stays.
    switch (result.error) {
      case kFileWrite:
        if (result.message.empty()) result.message = "The file " + audioPath + " could not be written.";
        break;
      case kSeqNoMidiPresent: result.message = "The SoundFont " + soundFont + " could not be loaded."; break;
      case kCannotLoadDriver: result.message = "The synthesizer could not be started."; break;
      case kOutOfMemory: result.message = "There is not enough memory to render the song."; break;
      default:
        if (result.message.empty()) result.message = "The synthesizer failed while rendering the song.";
    }
    return result;
  }
  if (!target.Commit(&fileError)) {
    result = Fail(kFileWrite, "The file " + audioPath + " could not be written.");
    result.fileError = fileError;
    return result;
  }
  if (options.progress) options.progress(1.0);
  return result;
}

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

const AudioFileType& AudioFileTypeOf(AudioFormat format) {
  for (const AudioFileType& type : kAudioFileTypes)
    if (type.format == format) return type;
  return kAudioFileTypes[0];
}

AudioFormat AudioFormatForName(std::string_view path) {
  const AudioFileType* type = AudioFileTypeForName(path);
  return type ? type->format : AudioFormat::kWav;
}

RenderResult RenderMidiToAudio(const std::string& midiPath, const std::string& audioPath,
                               const RenderOptions& options) {
  try {
    return Render(midiPath, audioPath, options);
  } catch (const std::bad_alloc&) {
    return Fail(kOutOfMemory, "There is not enough memory to render the song.");
  } catch (const std::exception& e) {
    return Fail(kInternal, std::string("The song could not be rendered: ") + e.what());
  }
}

}  // namespace platform::mci
