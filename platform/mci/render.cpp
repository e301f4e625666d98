// Offline rendering: a Standard MIDI File played by a synthesizer of its
// own, as fast as the machine allows, into a WAV file.
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/mci/engine.h"
#include "platform/mci/errors.h"
#include "platform/mci/smf_scan.h"
#include "platform/mci/sound.h"

namespace platform::mci {

namespace {

// Large blocks let the synthesizer mix many 64-frame steps per call, which
// its worker threads do far better than many small calls; events still
// fall on their own 64-frame step.
constexpr int kRenderBlock = 8192;
constexpr std::uint64_t kMaxMidiSize = 64ull << 20;

// Owns the FluidSynth objects of one render and frees them in order.
struct RenderSession {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  fluid_file_renderer_t* renderer = nullptr;
  ~RenderSession() {
    if (renderer) delete_fluid_file_renderer(renderer);
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

RenderResult Fail(std::uint32_t error, std::string message) {
  RenderResult r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

int PickThreads(int asked) {
  if (asked > 0) return std::min(asked, 16);
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 1u, 4u));
}

RenderResult Render(const std::string& midiPath, const std::string& wavPath,
                    const RenderOptions& options);

}  // namespace

RenderResult RenderMidiToWav(const std::string& midiPath, const std::string& wavPath,
                             const RenderOptions& options) {
  try {
    return Render(midiPath, wavPath, options);
  } catch (const std::bad_alloc&) {
    return Fail(kOutOfMemory, "There is not enough memory to render the song.");
  } catch (const std::exception& e) {
    return Fail(kInternal, std::string("The song could not be rendered: ") + e.what());
  }
}

namespace {

RenderResult Render(const std::string& midiPath, const std::string& wavPath,
                    const RenderOptions& options) {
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
  std::optional<SmfInfo> info = ScanSmf(bytes);
  if (!info) return Fail(kInvalidFile, midiPath + " is not a Standard MIDI File that can be played.");

  std::string soundFont = options.soundFont.empty() ? ResolveSettings({}).soundFont : options.soundFont;
  if (!platform::fs::IsFile(soundFont))
    return Fail(kSeqNoMidiPresent, "The SoundFont " + soundFont + " was not found.");

  RenderSession s;
  s.settings = new_fluid_settings();
  if (!s.settings) return Fail(kOutOfMemory, "There is not enough memory to render the song.");
  std::string partPath = wavPath + ".part";
  fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(s.settings, "synth.cpu-cores", PickThreads(options.threads));
  fluid_settings_setnum(s.settings, "synth.sample-rate", options.sampleRate);
  fluid_settings_setstr(s.settings, "player.timing-source", "sample");
  fluid_settings_setint(s.settings, "synth.lock-memory", 0);
  fluid_settings_setstr(s.settings, "audio.file.name", partPath.c_str());
  fluid_settings_setstr(s.settings, "audio.file.type", "wav");
  fluid_settings_setstr(s.settings, "audio.file.format", "s16");
  fluid_settings_setint(s.settings, "audio.period-size", kRenderBlock);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) return Fail(kCannotLoadDriver, "The synthesizer could not be started.");
  if (fluid_synth_sfload(s.synth, platform::fs::Resolve(soundFont).c_str(), 1) == FLUID_FAILED)
    return Fail(kSeqNoMidiPresent, "The SoundFont " + soundFont + " could not be loaded.");
  s.player = new_fluid_player(s.synth);
  if (!s.player || fluid_player_add_mem(s.player, bytes.data(), bytes.size()) != FLUID_OK)
    return Fail(kOutOfMemory, "There is not enough memory to render the song.");
  s.renderer = new_fluid_file_renderer(s.synth);
  if (!s.renderer) return Fail(kFileWrite, "The file " + wavPath + " could not be created.");

  fluid_player_play(s.player);
  std::uint64_t frames = 0;
  const double total = std::max<std::uint32_t>(info->lengthTicks, 1);
  int lastPercent = -1;
  // The song ends with its last event; the player's own wait for silence
  // is replaced by the tail below, which stops as soon as all is quiet.
  while (fluid_player_get_status(s.player) == FLUID_PLAYER_PLAYING &&
         static_cast<std::uint32_t>(std::max(0, fluid_player_get_current_tick(s.player))) < info->lengthTicks) {
    if (fluid_file_renderer_process_block(s.renderer) != FLUID_OK) {
      ::unlink(partPath.c_str());
      return Fail(kFileWrite, "The file " + wavPath + " could not be written.");
    }
    frames += kRenderBlock;
    if (options.progress) {
      int percent = static_cast<int>(100.0 * fluid_player_get_current_tick(s.player) / total);
      if (percent != lastPercent) {
        lastPercent = percent;
        options.progress(std::min(percent, 100) / 100.0);
      }
    }
  }
  // Let the last notes ring out, but not for ever.
  const std::uint64_t tailFrames = static_cast<std::uint64_t>(options.tailSeconds * options.sampleRate);
  for (std::uint64_t t = 0; t < tailFrames && fluid_synth_get_active_voice_count(s.synth) > 0;
       t += kRenderBlock) {
    if (fluid_file_renderer_process_block(s.renderer) != FLUID_OK) break;
    frames += kRenderBlock;
  }
  delete_fluid_file_renderer(s.renderer);
  s.renderer = nullptr;
  int renameError = 0;
  if (!platform::fs::RenameFile(partPath, wavPath, &renameError)) {
    ::unlink(partPath.c_str());
    return Fail(kFileWrite, "The file " + wavPath + " could not be written.");
  }
  if (options.progress) options.progress(1.0);
  RenderResult r;
  r.audioSeconds = double(frames) / options.sampleRate;
  return r;
}

}  // namespace

}  // namespace platform::mci
