// The MCI sequencer: the open devices, named by their element path, and
// the commands carried out on them.
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/fs/fs.h"
#include "platform/mci/command_parser.h"
#include "platform/mci/engine.h"
#include "platform/mci/errors.h"
#include "platform/mci/mci.h"
#include "platform/mci/smf_normalise.h"
#include "platform/mci/smf_scan.h"
#include "platform/mci/smf_splice.h"
#include "platform/mci/sound.h"

namespace platform::mci {

namespace {

constexpr std::uint64_t kMaxFileSize = 64ull << 20;
constexpr std::uint32_t kMaxTempo = 10000;
constexpr const char* kProduct = "Quavlet MIDI Sequencer";
constexpr std::chrono::milliseconds kFontWait{3000};

enum class State { kStopped, kWaiting, kPlaying };

// A device plays its file; a cue joins the file that now stands under the
// device's name to what is left of it (smf_splice.h), and the device plays
// the joined file from then on. Its position runs on over such seams: the
// file in `bytes` begins `base` ticks (at `baseMs` milliseconds of the
// file's own tempo) into the device's time line. Ticks count at the
// division of the file first opened.
struct Device {
  std::string name;  // as opened
  std::string bytes;
  SmfInfo info;
  std::uint64_t base = 0;
  double baseMs = 0;
  fluid_player_t* player = nullptr;
  std::atomic<std::uint32_t> ticks{0};  // of the file in `bytes`
  State state = State::kStopped;
  std::uint32_t startTick = 0;  // where a waiting play begins
  bool atEnd = false;           // played through to its end
  TimeFormat timeFormat = TimeFormat::kMilliseconds;
  std::uint32_t tempo = 0;  // beats per minute set by the caller, 0 for the file's own
};

class Service {
 public:
  static Service& Get() {
    static Service service;
    return service;
  }

  std::uint32_t Send(std::string_view text, std::string& reply);
  void CloseAll();

 private:
  Service() : engine_(Engine::Get()) {
    engine_.SetFontListener([this](bool loaded) { FontLoaded(loaded); });
  }
  ~Service() {
    // The SoundFont load may still be running and about to start waiting
    // devices: let it finish before the devices go.
    engine_.SetFontListener({});
    engine_.JoinLoader();
    CloseAll();
    engine_.Shutdown();
  }

  Device* Find(std::string_view name) {
    auto it = devices_.find(AsciiLower(name));
    return it == devices_.end() ? nullptr : it->second.get();
  }
  bool IsOpen(std::string_view name) const {
    // Called for every candidate split of a command; compares without
    // allocating.
    for (const auto& [key, dev] : devices_)
      if (platform::text::EqualsIgnoringAsciiCase(key, name)) return true;
    return false;
  }

  std::uint32_t Open(const Command& c);
  std::uint32_t Close(Device& d);
  std::uint32_t Play(Device& d, const Command& c);
  std::uint32_t Stop(Device& d);
  std::uint32_t Set(Device& d, const Command& c);
  std::uint32_t Status(Device& d, const Command& c, std::string& reply);
  std::uint32_t Info(Device& d, const Command& c, std::string& reply);
  std::uint32_t Cue(Device& d, const Command& c);
  std::uint32_t StartPlayer(Device& d);
  void StopPlayer(Device& d);
  void DropPlayer(Device& d);
  void Refresh(Device& d);
  // Between a position in the device's time format and its time line.
  std::uint64_t ToTicks(const Device& d, std::uint32_t value) const;
  std::uint32_t FromTicks(const Device& d, std::uint64_t ticks) const;
  void FontLoaded(bool loaded);

  Engine& engine_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Device>> devices_;  // by lower-cased name
};

std::uint32_t Service::Send(std::string_view text, std::string& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  ParseResult parsed = ParseCommand(text, [this](std::string_view n) { return IsOpen(n); });
  if (parsed.error) return parsed.error;
  const Command& c = parsed.command;
  if (c.verb == Verb::kOpen) return Open(c);
  if (c.all) {
    std::uint32_t result = kOk;
    if (c.verb == Verb::kClose) {
      for (auto& [key, dev] : devices_) {
        if (std::uint32_t e = Close(*dev); e && !result) result = e;
      }
      devices_.clear();
    } else {
      for (auto& [key, dev] : devices_) {
        if (std::uint32_t e = Stop(*dev); e && !result) result = e;
      }
    }
    return result;
  }
  Device* d = Find(c.device);
  if (!d) return kInvalidDeviceName;
  switch (c.verb) {
    case Verb::kClose: {
      std::uint32_t e = Close(*d);
      devices_.erase(AsciiLower(c.device));
      return e;
    }
    case Verb::kPlay: return Play(*d, c);
    case Verb::kStop: return Stop(*d);
    case Verb::kSet: return Set(*d, c);
    case Verb::kStatus: return Status(*d, c, reply);
    case Verb::kInfo: return Info(*d, c, reply);
    case Verb::kCue: return Cue(*d, c);
    case Verb::kOpen: break;
  }
  return kInternal;
}

// Reads a device's element and makes it ready to play; 0 or the MCI error
// that says why it cannot be played.
std::uint32_t ReadElement(const std::string& path, PreparedSmf& prepared) {
  // Only a regular file is read: a directory, a device or a pipe is not a
  // song (and a pipe could block for ever).
  if (!platform::fs::IsFile(path)) return platform::fs::Exists(path) ? kInvalidFile : kFileNotFound;
  std::optional<std::uint64_t> size = platform::fs::FileSize(path);
  if (!size) return kFileNotFound;
  if (*size > kMaxFileSize) return kInvalidFile;
  std::string bytes;
  int error = 0;
  if (!platform::fs::ReadFile(path, bytes, &error)) {
    if (error == 53 || error == 76) return kFileNotFound;
    if (error == 7) return kOutOfMemory;
    return kInvalidFile;
  }
  prepared = PrepareSmf(bytes);
  if (prepared.error) return prepared.error;
  if (!PlayerLoads(prepared.bytes)) return kInvalidFile;
  return kOk;
}

std::uint32_t Service::Open(const Command& c) {
  if (Find(c.device)) return kDeviceOpen;
  auto d = std::make_unique<Device>();
  PreparedSmf prepared;
  if (std::uint32_t e = ReadElement(c.device, prepared)) return e;
  d->bytes = std::move(prepared.bytes);
  d->info = std::move(prepared.info);
  if (std::uint32_t e = engine_.Start()) return e;
  d->name = c.device;
  devices_[AsciiLower(c.device)] = std::move(d);
  return kOk;
}

// The player's play and stop are made under the render lock: the player
// loads its tracks on the rendering thread, and stopping reads them.
void Service::StopPlayer(Device& d) {
  if (d.player) engine_.WithRenderLock([&] { fluid_player_stop(d.player); });
}

void Service::DropPlayer(Device& d) {
  engine_.DeletePlayer(d.player);
  d.player = nullptr;
}

std::uint32_t Service::Close(Device& d) {
  DropPlayer(d);
  d.state = State::kStopped;
  engine_.Silence();
  return kOk;
}

// Brings the device's state up to date with its player. The player itself
// plays on after the last event until every voice has
// died away and a grace time has passed; the sequencer's song ends with its
// last event, so that a song played again follows on at once. The notes
// that still sound are released, not cut.
void Service::Refresh(Device& d) {
  if (d.state != State::kPlaying || !d.player) return;
  bool done = fluid_player_get_status(d.player) != FLUID_PLAYER_PLAYING;
  if (!done && d.ticks.load() >= d.info.lengthTicks) {
    StopPlayer(d);
    done = true;
  }
  if (done) {
    d.state = State::kStopped;
    d.atEnd = true;
  }
}

std::uint32_t Service::StartPlayer(Device& d) {
  const bool fresh = d.player == nullptr;
  if (fresh) {
    d.ticks = d.startTick;
    d.player = engine_.NewPlayer(d.bytes, &d.ticks);
    if (!d.player) return kOutOfMemory;
  }
  engine_.WithRenderLock([&] {
    if (fresh && d.tempo) fluid_player_set_tempo(d.player, FLUID_PLAYER_TEMPO_EXTERNAL_BPM, d.tempo);
    if (fresh && d.startTick) fluid_player_seek(d.player, static_cast<int>(d.startTick));
    fluid_player_play(d.player);
  });
  d.atEnd = false;
  d.state = State::kPlaying;
  return kOk;
}

std::uint32_t Service::Play(Device& d, const Command& c) {
  Refresh(d);
  // The SoundFont loads in the background from the first command on; it
  // takes a few tens of milliseconds. Waiting for it here lets a failed
  // load reach the caller as this command's error; only a load that takes
  // longer leaves the device "not ready" until it is done.
  if (engine_.fontState() == Engine::FontState::kLoading) engine_.WaitForFont(kFontWait);
  if (engine_.fontState() == Engine::FontState::kFailed) return kSeqNoMidiPresent;
  if (c.from) {
    // A place before the file the device now plays (one a cue has joined)
    // is its start.
    const std::uint64_t at = ToTicks(d, *c.from);
    if (at > d.base + d.info.lengthTicks) return kOutOfRange;
    const std::uint32_t tick = at > d.base ? static_cast<std::uint32_t>(at - d.base) : 0;
    // A fresh player starts exactly there, whatever state the old one was in.
    if (d.player) {
      DropPlayer(d);
      engine_.Silence();
    }
    d.startTick = tick;
    d.ticks = tick;
  } else if (d.state == State::kPlaying || d.state == State::kWaiting) {
    return kOk;
  } else if (d.atEnd) {
    return kOk;  // at the end there is nothing left to play
  }
  if (!engine_.ReadyToPlay()) {
    d.state = State::kWaiting;  // starts when the SoundFont has loaded
    return kOk;
  }
  return StartPlayer(d);
}

void Service::FontLoaded(bool loaded) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, dev] : devices_) {
    if (dev->state != State::kWaiting) continue;
    if (loaded) StartPlayer(*dev);
    else dev->state = State::kStopped;
  }
}

std::uint32_t Service::Stop(Device& d) {
  if (d.state == State::kWaiting) d.state = State::kStopped;
  Refresh(d);
  if (d.state == State::kPlaying) StopPlayer(d);
  d.state = State::kStopped;
  engine_.Silence();
  return kOk;
}

std::uint32_t Service::Set(Device& d, const Command& c) {
  if (c.tempo) {
    if (*c.tempo < 1 || *c.tempo > kMaxTempo) return kOutOfRange;
  }
  if (c.timeFormat) d.timeFormat = *c.timeFormat;
  if (c.tempo) {
    d.tempo = *c.tempo;
    if (d.player) {
      engine_.WithRenderLock(
          [&] { fluid_player_set_tempo(d.player, FLUID_PLAYER_TEMPO_EXTERNAL_BPM, d.tempo); });
    }
  }
  return kOk;
}

std::uint64_t Service::ToTicks(const Device& d, std::uint32_t value) const {
  if (d.timeFormat == TimeFormat::kSongPointer) return std::uint64_t(value) * std::uint64_t(d.info.division) / 4;
  if (d.tempo) return static_cast<std::uint64_t>(value * (d.tempo * double(d.info.division)) / 60000.0);
  if (value < d.baseMs) return 0;
  return d.base + d.info.TickAtMilliseconds(value - d.baseMs);
}

std::uint32_t Service::FromTicks(const Device& d, std::uint64_t ticks) const {
  if (d.timeFormat == TimeFormat::kSongPointer)
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ticks * 4 / std::uint64_t(d.info.division), 0xFFFFFFFFu));
  double ms = d.tempo ? ticks * 60000.0 / (d.tempo * double(d.info.division))
                      : d.baseMs + d.info.MillisecondsAt(static_cast<std::uint32_t>(
                                       std::min<std::uint64_t>(ticks > d.base ? ticks - d.base : 0, 0xFFFFFFFFu)));
  return static_cast<std::uint32_t>(std::min(ms, 4e9));
}

// While the device plays: from `at` of its time line on it plays the file
// that now stands under its name, from that file's `from` on; the notes
// sounding at `at` ring on to their ends. Refused, with nothing changed,
// when the device is not playing (kNonapplicableFunction) or has already
// come to `at` (kOutOfRange: the caller may cue a later place).
std::uint32_t Service::Cue(Device& d, const Command& c) {
  Refresh(d);
  if (d.state != State::kPlaying || !d.player) return kNonapplicableFunction;
  PreparedSmf next;
  if (std::uint32_t e = ReadElement(d.name, next)) return e;
  // The new file's place in its own ticks, by the device's time format.
  std::uint64_t from;
  if (d.timeFormat == TimeFormat::kSongPointer) from = std::uint64_t(*c.from) * std::uint64_t(next.info.division) / 4;
  else if (d.tempo) from = static_cast<std::uint64_t>(*c.from * (d.tempo * double(next.info.division)) / 60000.0);
  else from = next.info.TickAtMilliseconds(*c.from);
  if (from > next.info.lengthTicks) return kOutOfRange;
  const std::uint64_t at = ToTicks(d, *c.at);
  const std::uint32_t keepFrom = d.ticks.load();
  if (at <= d.base + keepFrom || at - d.base > 0x7FFFFFFFu) return kOutOfRange;
  const std::uint32_t seam = static_cast<std::uint32_t>(at - d.base);
  std::optional<std::string> joined =
      SpliceSmf(d.bytes, next.bytes, Splice{keepFrom, seam, static_cast<std::uint32_t>(from)});
  if (!joined) return kInvalidFile;
  PreparedSmf prepared = PrepareSmf(*joined);
  if (prepared.error) return kInvalidFile;
  fluid_player_t* player = engine_.TakeOver(d.player, prepared.bytes, &d.ticks, keepFrom, seam, d.tempo);
  if (!player) return kOutOfRange;
  d.player = player;
  d.baseMs += d.info.MillisecondsAt(keepFrom);
  d.base += keepFrom;
  d.bytes = std::move(prepared.bytes);
  d.info = std::move(prepared.info);
  d.startTick = 0;
  d.atEnd = false;
  return kOk;
}

std::uint32_t Service::Status(Device& d, const Command& c, std::string& reply) {
  Refresh(d);
  switch (c.status) {
    case StatusItem::kMode:
      reply = d.state == State::kPlaying ? "playing" : d.state == State::kWaiting ? "not ready" : "stopped";
      return kOk;
    case StatusItem::kPosition:
      reply = std::to_string(FromTicks(d, d.base + std::min(d.ticks.load(), d.info.lengthTicks)));
      return kOk;
    case StatusItem::kLength:
      reply = std::to_string(FromTicks(d, d.base + d.info.lengthTicks));
      return kOk;
    case StatusItem::kTempo: {
      std::uint32_t bpm = d.tempo;
      if (!bpm && d.player) bpm = static_cast<std::uint32_t>(std::max(0, fluid_player_get_bpm(d.player)));
      if (!bpm) bpm = static_cast<std::uint32_t>(std::lround(60000000.0 / d.info.tempos.front().microsPerQuarter));
      reply = std::to_string(bpm);
      return kOk;
    }
    case StatusItem::kTimeFormat:
      reply = d.timeFormat == TimeFormat::kSongPointer ? "song pointer" : "milliseconds";
      return kOk;
    case StatusItem::kReady:
      reply = engine_.ReadyToPlay() ? "true" : "false";
      return kOk;
    case StatusItem::kNone: break;
  }
  return kMissingParameter;
}

std::uint32_t Service::Info(Device& d, const Command& c, std::string& reply) {
  if (c.info == InfoItem::kFile) reply = d.name;
  else reply = kProduct;
  return kOk;
}

void Service::CloseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, dev] : devices_) Close(*dev);
  devices_.clear();
}

}  // namespace

void SetSoundSettings(const SoundSettings& settings) { Engine::Get().SetProgramSettings(settings); }

Output CurrentOutput() { return Engine::Get().output(); }

void StartSound() {
  Service::Get();
  Engine::Get().Start();
}

bool WaitForSoundFont(std::chrono::milliseconds timeout) {
  return Engine::Get().WaitForFont(timeout);
}

void SetEventObserver(std::function<void(const PlayedEvent&)> observer) {
  Engine::Get().SetObserver(std::move(observer));
}

void ShutdownSound() {
  Service::Get().CloseAll();
  Engine::Get().Shutdown();
}

}  // namespace platform::mci

extern "C" uint32_t mciSendString(const char* command, char* reply, unsigned replyLength,
                                  MciWindow /*callbackWindow*/) {
  if (reply && replyLength > 0) reply[0] = '\0';
  if (!command) return platform::mci::kMissingCommandString;
  std::string text;
  std::uint32_t result;
  try {
    result = platform::mci::Service::Get().Send(command, text);
  } catch (const std::bad_alloc&) {
    return platform::mci::kOutOfMemory;
  } catch (...) {
    return platform::mci::kInternal;
  }
  if (result != 0 || text.empty()) return result;
  if (!reply || text.size() + 1 > replyLength) return platform::mci::kParamOverflow;
  std::memcpy(reply, text.data(), text.size() + 1);
  return 0;
}

extern "C" uint32_t mciGetMidiPortFallback(char* port, unsigned length) {
  if (port && length > 0) port[0] = '\0';
  platform::mci::Engine::PortFallback fallback = platform::mci::Engine::Get().portFallback();
  if (fallback.why == 0) return 0;
  if (port && length > 0) {
    std::size_t n = std::min<std::size_t>(fallback.port.size(), length - 1);
    std::memcpy(port, fallback.port.data(), n);
    port[n] = '\0';
  }
  return fallback.why;
}
