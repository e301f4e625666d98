// The one synthesizer of the process: its settings, its output (audio
// device, WAV file, ALSA port or timing only), the background load of its
// SoundFont, and the lock under which players are made and removed while
// it renders.
#ifndef QUAVLET_PLATFORM_MCI_ENGINE_H
#define QUAVLET_PLATFORM_MCI_ENGINE_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/mci/sound.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;
typedef struct _fluid_player_t fluid_player_t;
typedef struct _fluid_midi_event_t fluid_midi_event_t;

namespace platform::mci {

class AlsaPort;
class AudioFile;

// The settings in force: environment first, then the program's, then the
// defaults.
struct EffectiveSettings {
  std::string soundFont;
  std::string audio;
  std::string midiPort;
};
EffectiveSettings ResolveSettings(const SoundSettings& program);

// Sends FluidSynth's log to stderr only when QUAVLET_DEBUG is set.
void QuietFluidLog();

// True when FluidSynth's player reads the whole file: it loads a file only
// once it plays it, on the thread that renders, and a file it cannot read
// simply leaves it silent. Here a player of a synthesizer of its own, with
// no sound, plays the file's first moment, so that the answer comes now.
bool PlayerLoads(std::string_view smf);

class Engine {
 public:
  enum class FontState { kIdle, kLoading, kReady, kFailed };

  static Engine& Get();

  void SetProgramSettings(const SoundSettings& s);
  // Starts the synthesizer, its output and the SoundFont load if they are not
  // running. Returns 0 or an MCI error number.
  std::uint32_t Start();
  void Shutdown();
  // Waits for a SoundFont load in progress to end.
  void JoinLoader();

  Output output() const { return output_.load(); }
  // When the MIDI port the settings name could not be reached at the last
  // start, so that the synthesizer plays instead: the port as the settings
  // give it and the MCI error number that says why. Empty otherwise.
  struct PortFallback {
    std::string port;
    std::uint32_t why = 0;
  };
  PortFallback portFallback() const;
  FontState fontState() const { return font_.load(); }
  // True once players may play: the SoundFont is loaded, or the events go to
  // a MIDI port that needs none.
  bool ReadyToPlay() const;
  bool WaitForFont(std::chrono::milliseconds timeout);
  // Called on the loading thread when the SoundFont load ends.
  void SetFontListener(std::function<void(bool loaded)> listener);

  // Players are made and removed under the render lock. `ticks` receives
  // the player's position as it advances.
  fluid_player_t* NewPlayer(std::string_view smf, std::atomic<std::uint32_t>* ticks);
  void DeletePlayer(fluid_player_t* player);
  // A player of `smf` takes over from `old` while the synthesizer renders,
  // between two of its blocks: `old` goes (the notes it struck sound on),
  // and the new one goes on from where `old` has come to, less `offset`
  // ticks, at the tempo `bpm` (0 for the file's own). Nothing `old` has
  // already sent is sent again. Returns the new player, or null (and `old`
  // plays on) when `old` has already reached `before` or no player could
  // be made.
  fluid_player_t* TakeOver(fluid_player_t* old, std::string_view smf, std::atomic<std::uint32_t>* ticks,
                           std::uint32_t offset, std::uint32_t before, std::uint32_t bpm);
  template <class F>
  void WithRenderLock(F&& f) {
    std::lock_guard<std::mutex> lock(render_);
    f();
  }

  // Every sounding note stops at once, on the synthesizer and the MIDI port.
  void Silence();

  void SetObserver(std::function<void(const PlayedEvent&)> observer);

 private:
  Engine() = default;
  ~Engine();

  // What a player's callbacks are given: the engine, where its position
  // goes, and whether it is still in its first step after taking over.
  struct PlayerLink {
    Engine* engine = nullptr;
    std::atomic<std::uint32_t>* ticks = nullptr;
    bool quiet = false;
  };
  // Makes a player with its link; under the render lock.
  fluid_player_t* MakePlayer(std::string_view smf, std::atomic<std::uint32_t>* ticks, bool quiet);
  void RemovePlayer(fluid_player_t* player);

  static int HandleEvent(void* data, fluid_midi_event_t* event);
  static int HandleTick(void* data, int tick);
  static int AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
  // Renders in real time while rendering_ holds, into `wavFile` when there
  // is one, which it alone writes and finishes when it stops.
  void RenderLoop(std::unique_ptr<AudioFile> wavFile);
  void LoadFont(std::string path);
  bool OpenAudioDevice(const std::string& choice);

  mutable std::mutex lifecycle_;  // Start and Shutdown
  std::mutex render_;     // held while the synthesizer renders
  SoundSettings program_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  std::unique_ptr<AlsaPort> port_;
  PortFallback portFallback_;  // guarded by lifecycle_
  std::thread renderThread_;
  std::atomic<bool> rendering_{false};
  std::thread loader_;
  std::atomic<Output> output_{Output::kNotStarted};
  std::atomic<FontState> font_{FontState::kIdle};
  std::mutex fontMutex_;
  std::condition_variable fontChanged_;
  std::function<void(bool)> fontListener_;
  std::function<void(const PlayedEvent&)> observer_;  // guarded by render_
  std::map<fluid_player_t*, std::unique_ptr<PlayerLink>> links_;  // guarded by render_
  double sampleRate_ = 44100;
};

}  // namespace platform::mci

#endif
