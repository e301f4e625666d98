#include "platform/mci/engine.h"

#include <fluidsynth.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/mci/alsa_port.h"
#include "platform/mci/audio_file.h"
#include "platform/mci/errors.h"

namespace platform::mci {

namespace {

constexpr int kBlock = 64;  // the synthesizer's own block of frames
constexpr double kTimingRate = 96000;  // frames a second when only time is kept

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string FirstSet(std::initializer_list<std::string> values) {
  for (const std::string& v : values)
    if (!v.empty()) return v;
  return {};
}

bool Debugging() {
  static const bool debug = !Env("QUAVLET_DEBUG").empty();
  return debug;
}

void LogToStderr(int level, const char* message, void*) {
  if (!Debugging()) return;
  const char* kind = level <= FLUID_ERR ? "error" : level == FLUID_WARN ? "warning" : "info";
  std::fprintf(stderr, "quavlet sound: fluidsynth %s: %s\n", kind, message);
}

int IgnoreEvent(void*, fluid_midi_event_t*) { return FLUID_OK; }

int NoteLoaded(void* data, int) {
  *static_cast<bool*>(data) = true;
  return FLUID_OK;
}

}  // namespace

bool PlayerLoads(std::string_view smf) {
  QuietFluidLog();
  struct Parts {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    ~Parts() {
      if (player) delete_fluid_player(player);
      if (synth) delete_fluid_synth(synth);
      if (settings) delete_fluid_settings(settings);
    }
  } p;
  if (!p.settings) throw std::bad_alloc();
  fluid_settings_setint(p.settings, "synth.polyphony", 1);
  fluid_settings_setint(p.settings, "synth.reverb.active", 0);
  fluid_settings_setint(p.settings, "synth.chorus.active", 0);
  fluid_settings_setint(p.settings, "synth.lock-memory", 0);
  fluid_settings_setint(p.settings, "player.reset-synth", 0);
  fluid_settings_setstr(p.settings, "player.timing-source", "sample");
  p.synth = new_fluid_synth(p.settings);
  if (p.synth) p.player = new_fluid_player(p.synth);
  if (!p.player || fluid_player_add_mem(p.player, smf.data(), smf.size()) != FLUID_OK) throw std::bad_alloc();
  // The player calls its tick listener after each step it has played; a
  // file it could not read ends the step before that.
  bool loaded = false;
  fluid_player_set_playback_callback(p.player, &IgnoreEvent, nullptr);
  fluid_player_set_tick_callback(p.player, &NoteLoaded, &loaded);
  fluid_player_play(p.player);
  float block[2 * kBlock];
  fluid_synth_write_float(p.synth, kBlock, block, 0, 2, block, 1, 2);
  return loaded;
}

std::string DefaultSoundFont() { return "/usr/share/sounds/sf2/default-GM.sf2"; }

EffectiveSettings ResolveSettings(const SoundSettings& program) {
  EffectiveSettings s;
  s.soundFont = FirstSet({Env("QUAVLET_SOUNDFONT"), program.soundFont, DefaultSoundFont()});
  s.audio = FirstSet({Env("QUAVLET_AUDIO"), program.audio, "default"});
  s.midiPort = FirstSet({Env("QUAVLET_MIDI_PORT"), program.midiPort});
  return s;
}

void QuietFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, LogToStderr, nullptr);
    // ALSA's library reports a missing sound card on stderr by itself.
    if (!Debugging()) QuietAlsaLog();
  });
}

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::~Engine() { Shutdown(); }

void Engine::SetProgramSettings(const SoundSettings& s) {
  std::lock_guard<std::mutex> lock(lifecycle_);
  program_ = s;
}

bool Engine::OpenAudioDevice(const std::string& choice) {
  // "default" tries the desktop sound server (PulseAudio, or PipeWire's
  // PulseAudio service), then ALSA itself.
  std::vector<std::string> drivers;
  if (choice == "default") drivers = {"pulseaudio", "alsa"};
  else drivers = {choice};
  for (const std::string& name : drivers) {
    if (fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) continue;
    driver_ = new_fluid_audio_driver2(settings_, &Engine::AudioCallback, this);
    if (driver_) return true;
  }
  return false;
}

std::uint32_t Engine::Start() {
  std::lock_guard<std::mutex> lock(lifecycle_);
  if (synth_) return kOk;
  QuietFluidLog();
  EffectiveSettings eff = ResolveSettings(program_);

  settings_ = new_fluid_settings();
  if (!settings_) return kOutOfMemory;
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  fluid_settings_setstr(settings_, "player.timing-source", "sample");
  fluid_settings_setint(settings_, "audio.period-size", kBlock);

  portFallback_ = {};
  if (!eff.midiPort.empty()) {
    std::uint32_t why = 0;
    port_ = AlsaPort::Connect(eff.midiPort, why);
    if (!port_) portFallback_ = {eff.midiPort, why};
  }
  const bool toFile = eff.audio.rfind("file:", 0) == 0 && eff.audio.size() > 5;
  const bool toDevice = !port_ && !toFile && eff.audio != "none";

  Output out = Output::kNone;
  if (toDevice) {
    synth_ = new_fluid_synth(settings_);
    if (synth_ && OpenAudioDevice(eff.audio)) out = Output::kAudioDevice;
  }
  if (out != Output::kAudioDevice) {
    if (synth_) delete_fluid_synth(synth_);
    if (port_ || !toFile) {
      // Nobody listens to the synthesizer: it only keeps time. A higher
      // rate makes its blocks, and so the moments events leave the player,
      // finer; without effects an empty block costs next to nothing.
      fluid_settings_setnum(settings_, "synth.sample-rate", kTimingRate);
      fluid_settings_setint(settings_, "synth.reverb.active", 0);
      fluid_settings_setint(settings_, "synth.chorus.active", 0);
    }
    synth_ = new_fluid_synth(settings_);
  }
  if (!synth_) {
    delete_fluid_settings(settings_);
    settings_ = nullptr;
    port_.reset();
    return kCannotLoadDriver;
  }
  fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
  std::unique_ptr<AudioFile> wavFile;
  if (port_) {
    out = Output::kMidiPort;
  } else if (toFile) {
    // Written here rather than by FluidSynth's file renderer, which fills
    // in the sizes only when it is closed: this file tells its sizes as
    // it grows, so it can be read while the program runs, or after a crash.
    wavFile = std::make_unique<AudioFile>(eff.audio.substr(5), AudioFormat::kWav, static_cast<int>(sampleRate_));
    if (!wavFile->IsOpen()) wavFile.reset();
    out = wavFile ? Output::kWavFile : Output::kNone;
  }
  output_ = out;

  // Without an audio device the synthesizer still renders in real time, into
  // the WAV file or into nothing: the player's clock is the rendered
  // samples, and the SoundFont's samples are loaded as they are first
  // needed, which FluidSynth only does safely for a rendering synthesizer.
  // The WAV file goes to the render thread, the one thread that touches it
  // from then on; Shutdown's join waits for it to be finished.
  if (!driver_) {
    rendering_ = true;
    renderThread_ = std::thread([this, file = std::move(wavFile)]() mutable { RenderLoop(std::move(file)); });
  }

  if (port_) {
    font_ = FontState::kReady;
  } else {
    font_ = FontState::kLoading;
    loader_ = std::thread([this, path = eff.soundFont] { LoadFont(path); });
  }
  return kOk;
}

void Engine::LoadFont(std::string path) {
  bool ok = platform::fs::IsFile(path) &&
            fluid_synth_sfload(synth_, platform::fs::Resolve(path).c_str(), 1) != FLUID_FAILED;
  std::function<void(bool)> listener;
  {
    std::lock_guard<std::mutex> lock(fontMutex_);
    font_ = ok ? FontState::kReady : FontState::kFailed;
    listener = fontListener_;
  }
  fontChanged_.notify_all();
  if (listener) listener(ok);
}

Engine::PortFallback Engine::portFallback() const {
  std::lock_guard<std::mutex> lock(lifecycle_);
  return portFallback_;
}

bool Engine::ReadyToPlay() const { return font_.load() == FontState::kReady; }

bool Engine::WaitForFont(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(fontMutex_);
  fontChanged_.wait_for(lock, timeout, [this] {
    FontState f = font_.load();
    return f == FontState::kReady || f == FontState::kFailed;
  });
  return font_.load() == FontState::kReady;
}

void Engine::SetFontListener(std::function<void(bool)> listener) {
  std::lock_guard<std::mutex> lock(fontMutex_);
  fontListener_ = std::move(listener);
}

void Engine::RenderLoop(std::unique_ptr<AudioFile> wavFile) {
  // Like FluidSynth's own audio threads: real-time scheduling where the
  // system grants it, and sleeps that end on time.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  int priority = 60;
  fluid_settings_getint(settings_, "audio.realtime-prio", &priority);
  sched_param param{};
  param.sched_priority = std::clamp(priority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);  // an ordinary thread otherwise

  std::vector<float> block(2 * kBlock);
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  std::uint64_t frames = 0;
  // The WAV file's header is brought up to date by the clock, twice a
  // second: as it stands, the file then reads whole and lacks at most the
  // last half second or so of what was rendered, also after a crash.
  constexpr auto kHeaderEvery = std::chrono::milliseconds(500);
  Clock::time_point headerDue = start + kHeaderEvery;
  while (rendering_.load(std::memory_order_relaxed)) {
    {
      std::lock_guard<std::mutex> lock(render_);
      fluid_synth_write_float(synth_, kBlock, block.data(), 0, 2, block.data(), 1, 2);
    }
    if (wavFile) wavFile->Put(block.data(), kBlock);
    frames += kBlock;
    Clock::time_point due = start + std::chrono::nanoseconds(
                                        static_cast<std::int64_t>(frames * 1e9 / sampleRate_));
    Clock::time_point now = Clock::now();
    if (wavFile && now >= headerDue) {
      wavFile->UpdateHeader();
      headerDue = now + kHeaderEvery;
    }
    if (now - due > std::chrono::milliseconds(200)) {
      // Far behind (the machine was busy or suspended): go on from now
      // rather than racing through the missed time.
      start = now;
      frames = 0;
    } else if (due > now) {
      std::this_thread::sleep_until(due);
    }
  }
  if (wavFile) wavFile->Finish();
}

int Engine::AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  Engine* e = static_cast<Engine*>(data);
  std::lock_guard<std::mutex> lock(e->render_);
  // Drivers that give no effect buffers get reverb and chorus mixed into the
  // main output.
  if (nfx == 0 || fx == nullptr) return fluid_synth_process(e->synth_, len, nout, out, nout, out);
  return fluid_synth_process(e->synth_, len, nfx, fx, nout, out);
}

int Engine::HandleEvent(void* data, fluid_midi_event_t* event) {
  PlayerLink* link = static_cast<PlayerLink*>(data);
  // A player that has just taken over first catches up to where the one
  // before it was: what it sends in that step has been sent already.
  if (link->quiet) return FLUID_OK;
  Engine* e = link->engine;
  int type = fluid_midi_event_get_type(event);
  if (e->observer_ && type >= 0x80 && type < 0xF0) {
    PlayedEvent p;
    p.type = type;
    p.channel = fluid_midi_event_get_channel(event);
    if (type == 0xE0) {
      int pitch = fluid_midi_event_get_pitch(event);
      p.data1 = pitch & 0x7F;
      p.data2 = pitch >> 7;
    } else {
      p.data1 = fluid_midi_event_get_key(event);
      p.data2 = fluid_midi_event_get_velocity(event);
    }
    p.when = std::chrono::steady_clock::now();
    e->observer_(p);
  }
  switch (e->output_.load(std::memory_order_relaxed)) {
    case Output::kMidiPort:
      e->port_->Send(event);
      return FLUID_OK;
    case Output::kNone:
      return FLUID_OK;  // timing only: no voice is started
    default:
      return fluid_synth_handle_midi_event(e->synth_, event);
  }
}

int Engine::HandleTick(void* data, int tick) {
  PlayerLink* link = static_cast<PlayerLink*>(data);
  link->ticks->store(tick < 0 ? 0u : static_cast<std::uint32_t>(tick));
  link->quiet = false;
  return FLUID_OK;
}

fluid_player_t* Engine::MakePlayer(std::string_view smf, std::atomic<std::uint32_t>* ticks, bool quiet) {
  if (!synth_) return nullptr;
  fluid_player_t* player = new_fluid_player(synth_);
  if (!player) return nullptr;
  if (fluid_player_add_mem(player, smf.data(), smf.size()) != FLUID_OK) {
    delete_fluid_player(player);
    return nullptr;
  }
  auto link = std::make_unique<PlayerLink>();
  link->engine = this;
  link->ticks = ticks;
  link->quiet = quiet;
  fluid_player_set_playback_callback(player, &Engine::HandleEvent, link.get());
  fluid_player_set_tick_callback(player, &Engine::HandleTick, link.get());
  links_[player] = std::move(link);
  return player;
}

void Engine::RemovePlayer(fluid_player_t* player) {
  // Deleting a player leaves the notes it struck sounding: whoever removes
  // it says whether they stop.
  delete_fluid_player(player);
  links_.erase(player);
}

fluid_player_t* Engine::NewPlayer(std::string_view smf, std::atomic<std::uint32_t>* ticks) {
  std::lock_guard<std::mutex> lock(render_);
  return MakePlayer(smf, ticks, false);
}

void Engine::DeletePlayer(fluid_player_t* player) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(render_);
  RemovePlayer(player);
}

fluid_player_t* Engine::TakeOver(fluid_player_t* old, std::string_view smf, std::atomic<std::uint32_t>* ticks,
                                 std::uint32_t offset, std::uint32_t before, std::uint32_t bpm) {
  std::lock_guard<std::mutex> lock(render_);
  // The old player has sent every event up to its current tick.
  const int reached = fluid_player_get_current_tick(old);
  if (reached < 0 || static_cast<std::uint32_t>(reached) >= before || static_cast<std::uint32_t>(reached) < offset)
    return nullptr;
  fluid_player_t* player = MakePlayer(smf, ticks, true);
  if (!player) return nullptr;
  const std::uint32_t from = static_cast<std::uint32_t>(reached) - offset;
  if (bpm) fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_EXTERNAL_BPM, bpm);
  // Its first step sends what lies up to `from` (the settings, quietly)
  // and then it plays on from there.
  fluid_player_seek(player, static_cast<int>(from));
  fluid_player_play(player);
  RemovePlayer(old);
  ticks->store(from);
  return player;
}

void Engine::Silence() {
  if (!synth_) return;
  fluid_synth_all_sounds_off(synth_, -1);
  if (port_) port_->Silence();
}

void Engine::SetObserver(std::function<void(const PlayedEvent&)> observer) {
  std::lock_guard<std::mutex> lock(render_);
  observer_ = std::move(observer);
}

void Engine::JoinLoader() {
  std::lock_guard<std::mutex> lock(lifecycle_);
  if (loader_.joinable()) loader_.join();
}

void Engine::Shutdown() {
  std::lock_guard<std::mutex> lock(lifecycle_);
  if (!synth_) return;
  if (loader_.joinable()) loader_.join();
  rendering_ = false;
  if (renderThread_.joinable()) renderThread_.join();
  if (driver_) delete_fluid_audio_driver(driver_);
  driver_ = nullptr;
  port_.reset();
  delete_fluid_synth(synth_);
  synth_ = nullptr;
  delete_fluid_settings(settings_);
  settings_ = nullptr;
  output_ = Output::kNotStarted;
  font_ = FontState::kIdle;
}

}  // namespace platform::mci
