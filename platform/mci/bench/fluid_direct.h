// FluidSynth driven directly, the way a program of a few lines would: its
// own file driver writing to /dev/null keeps time, its own player plays.
// The benchmarks set it beside the sequencer to show what our layer adds.
#ifndef QUAVLET_PLATFORM_MCI_BENCH_FLUID_DIRECT_H
#define QUAVLET_PLATFORM_MCI_BENCH_FLUID_DIRECT_H

#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace bench {

struct FluidDirect {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  std::function<void(fluid_midi_event_t*)> onEvent;

  explicit FluidDirect(const std::string& soundFont) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setstr(settings, "audio.driver", "file");
    fluid_settings_setstr(settings, "audio.file.name", "/dev/null");
    fluid_settings_setstr(settings, "audio.file.type", "raw");
    synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, soundFont.c_str(), 1);
    driver = new_fluid_audio_driver(settings, synth);
  }
  ~FluidDirect() {
    delete_fluid_audio_driver(driver);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }

  static int Handle(void* data, fluid_midi_event_t* event) {
    FluidDirect* self = static_cast<FluidDirect*>(data);
    if (self->onEvent) self->onEvent(event);
    return fluid_synth_handle_midi_event(self->synth, event);
  }

  fluid_player_t* NewPlayer(const std::string& bytes) {
    fluid_player_t* p = new_fluid_player(synth);
    fluid_player_add_mem(p, bytes.data(), bytes.size());
    fluid_player_set_playback_callback(p, &FluidDirect::Handle, this);
    return p;
  }
};

}  // namespace bench

#endif
