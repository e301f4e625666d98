// Open-to-first-note latency and the cost of a "status" query, through the
// bridge and with FluidSynth driven directly; the preparation of a file at
// Open.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "fluid_direct.h"
#include "mcibridge/cueport.h"
#include "platform/mci/engine.h"
#include "platform/mci/smf_normalise.h"
#include "platform/mci/smf_splice.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/smf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Only the FluidDirect benchmarks use this path; the bridge ones do not pass it on.
const char* SoundFont() {
  const char* sf = std::getenv("QUAVLET_SOUNDFONT");
  return sf ? sf : "/usr/share/sounds/sf2/default-GM.sf2";
}

// About 50 KB: 16 channels of quarter notes for 120 bars.
const std::string& Song() {
  static const std::string song = smfw::Song(100, 120, 16);
  return song;
}

std::string SongPath() {
  // The lambda runs on the first call only, so all benchmarks share one file. The temporary stream
  // is closed at the end of its statement, which leaves the file complete before the path is
  // returned. The process id keeps simultaneous runs apart.
  static std::string path = [] {
    std::string p = "/tmp/quavlet-bench-" + std::to_string(::getpid()) + ".mid";
    std::ofstream(p, std::ios::binary) << Song();
    return p;
  }();
  return path;
}

void BM_Bridge_OpenToFirstNote(benchmark::State& state) {
  platform::mci::StartSound();
  // Waiting here keeps the loading of the sound font out of the first iteration's time.
  platform::mci::WaitForSoundFont(std::chrono::seconds(30));
  std::atomic<std::int64_t> first{0};
  platform::mci::SetEventObserver([&](const platform::mci::PlayedEvent& e) {
    // Zero stands for "no note yet", so later note-ons leave the first time in place. The event
    // brings its own time stamp, and a delay in the waiting loop below does not enter the result.
    if (e.type == 0x90 && first.load() == 0) first = e.when.time_since_epoch().count();
  });
  const std::string dev = SongPath();
  for (auto _ : state) {
    // Must be cleared before Open: a time left from the previous iteration would end the wait at
    // once and give a note earlier than the start.
    first = 0;
    Clock::time_point start = Clock::now();
    PLAYMESSAGE(0, ("Open " + dev).c_str());
    PLAYMESSAGE(0, ("Play " + dev).c_str());
    while (first.load() == 0) std::this_thread::yield();
    Clock::time_point note{Clock::duration(first.load())};
    state.SetIterationTime(std::chrono::duration<double>(note - start).count());
    // Closing comes after the time has been set, so it is not part of the measurement, and the
    // next iteration can open the same file afresh.
    PLAYMESSAGE(0, ("Close " + dev).c_str());
  }
  // The observer holds a reference to the local variable first, so it has to be removed before
  // this function returns.
  platform::mci::SetEventObserver({});
  state.SetLabel("Open + Play until the first note-on leaves the player, 50 KB song");
}
// Manual time makes the library use the value given to SetIterationTime instead of the length of
// the whole loop body.
BENCHMARK(BM_Bridge_OpenToFirstNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Fluid_AddPlayToFirstNote(benchmark::State& state) {
  bench::FluidDirect fluid(SoundFont());
  std::atomic<std::int64_t> first{0};
  // The callback reads the clock itself, as the FluidSynth event is not asked for a time. Handle
  // calls it before passing the event to the synthesizer, so the note's own synthesis is not
  // counted.
  fluid.onEvent = [&](fluid_midi_event_t* e) {
    if (fluid_midi_event_get_type(e) == 0x90 && first.load() == 0)
      first = Clock::now().time_since_epoch().count();
  };
  for (auto _ : state) {
    first = 0;
    Clock::time_point start = Clock::now();
    // Creating the player and giving it the song lie inside the measured span, as Open does in the
    // bridge benchmark.
    fluid_player_t* p = fluid.NewPlayer(Song());
    fluid_player_play(p);
    while (first.load() == 0) std::this_thread::yield();
    Clock::time_point note{Clock::duration(first.load())};
    state.SetIterationTime(std::chrono::duration<double>(note - start).count());
    // Deleting a player while the driver renders is not safe: it is only
    // stopped, and stays until the end.
    fluid_player_stop(p);
  }
  state.SetLabel("new_fluid_player + add_mem + play until the first note-on");
}
BENCHMARK(BM_Fluid_AddPlayToFirstNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// What Open adds before a file plays: the rewrite into the player's plain
// form with its scan, and the check that the player reads it.
void BM_Open_PrepareAndCheck(benchmark::State& state) {
  for (auto _ : state) {
    platform::mci::PreparedSmf prepared = platform::mci::PrepareSmf(Song());
    benchmark::DoNotOptimize(platform::mci::PlayerLoads(prepared.bytes));
  }
  state.SetLabel("50 KB song");
}
BENCHMARK(BM_Open_PrepareAndCheck)->Unit(benchmark::kMicrosecond);

// What a cue adds to reading and checking the cued file: the join of what
// is left of the playing file with it, cued a bar ahead of the play's
// place, and the join's rewrite and scan. Playing files of 50 KB and 4 MB
// (a repeated play's first merge at its largest); the cued file of 256 KB
// (a follow-on at its largest).
void BM_Cue_Join(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const std::string playing = platform::mci::PrepareSmf(smfw::Song(bars, 120, 16)).bytes;
  const std::string cued = platform::mci::PrepareSmf(smfw::Song(600, 120, 16)).bytes;
  const std::uint32_t at = static_cast<std::uint32_t>(bars / 2) * 1920;
  for (auto _ : state) {
    std::optional<std::string> joined = platform::mci::SpliceSmf(playing, cued, {at - 1920, at, 1920});
    benchmark::DoNotOptimize(platform::mci::PrepareSmf(*joined));
  }
  state.SetLabel(std::to_string(playing.size() / 1024) + " KB playing, " + std::to_string(cued.size() / 1024) +
                 " KB cued");
}
BENCHMARK(BM_Cue_Join)->Arg(120)->Arg(9600)->Unit(benchmark::kMillisecond);

void BM_Bridge_StatusPosition(benchmark::State& state) {
  platform::mci::StartSound();
  platform::mci::WaitForSoundFont(std::chrono::seconds(30));
  const std::string dev = SongPath();
  PLAYMESSAGE(0, ("Open " + dev).c_str());
  PLAYMESSAGE(0, ("Play " + dev).c_str());
  // Sent once before the loop, so that only the query is timed.
  PLAYMESSAGE(0, ("set " + dev + " time format song pointer").c_str());
  const std::string query = "status " + dev + " position";
  char reply[128];
  for (auto _ : state) {
    // Clearing the reply is part of each timed pass, here and in the mode benchmark, so the two
    // figures carry the same extra cost.
    std::memset(reply, 0, sizeof reply);
    benchmark::DoNotOptimize(GETPLAYMESSAGE(0, query.c_str(), reply));
  }
  PLAYMESSAGE(0, ("Close " + dev).c_str());
  state.SetLabel("GETPLAYMESSAGE status position while playing");
}
BENCHMARK(BM_Bridge_StatusPosition)->Unit(benchmark::kMicrosecond);

void BM_Bridge_StatusMode(benchmark::State& state) {
  platform::mci::StartSound();
  platform::mci::WaitForSoundFont(std::chrono::seconds(30));
  const std::string dev = SongPath();
  PLAYMESSAGE(0, ("Open " + dev).c_str());
  PLAYMESSAGE(0, ("Play " + dev).c_str());
  const std::string query = "status " + dev + " mode";
  char reply[128];
  for (auto _ : state) {
    std::memset(reply, 0, sizeof reply);
    benchmark::DoNotOptimize(GETPLAYMESSAGE(0, query.c_str(), reply));
  }
  PLAYMESSAGE(0, ("Close " + dev).c_str());
  state.SetLabel("GETPLAYMESSAGE status mode while playing");
}
BENCHMARK(BM_Bridge_StatusMode)->Unit(benchmark::kMicrosecond);

// The baseline for the two status benchmarks: plain getter calls on a playing song, with no
// command text to build or parse. Each pass makes both calls, so the figure is their sum.
void BM_Fluid_StatusAndTick(benchmark::State& state) {
  bench::FluidDirect fluid(SoundFont());
  fluid_player_t* p = fluid.NewPlayer(Song());
  fluid_player_play(p);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fluid_player_get_status(p));
    benchmark::DoNotOptimize(fluid_player_get_current_tick(p));
  }
  fluid_player_stop(p);
  state.SetLabel("fluid_player_get_status + get_current_tick");
}
BENCHMARK(BM_Fluid_StatusAndTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
