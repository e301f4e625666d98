// Note timing against the file's own times over a one-minute song: when
// each note-on leaves the player against when the file says it is due,
// after taking off the median delay. Through the bridge, then with FluidSynth driven
// directly. Prints percentiles of the absolute error in milliseconds.
//
//   timing_bench [SECONDS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fluid_direct.h"
#include "mcibridge/cueport.h"
#include "platform/mci/smf_scan.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/smf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Note-ons at uneven times: sixteenths and triplets on four channels.
std::string Song(int seconds) {
  smfw::Track t;
  t.Tempo(0, 120);
  // A bar of four quarters at 480 ticks is 1920 ticks, or 2 seconds at 120 BPM: 60 seconds give 30
  // bars, and 0 or 1 still give one.
  int bars = std::max(1, seconds / 2);
  for (int ch = 0; ch < 4; ++ch) t.Program(0, ch, ch * 16);
  for (int bar = 0; bar < bars; ++bar) {
    for (int i = 0; i < 16; ++i) t.Note(bar * 1920 + i * 120, 60, 0, 60 + i % 12, 90);
    // Triplets fall every 160 ticks, and the shift of 7 ticks (about 7.3 ms) keeps them from
    // starting together with a sixteenth, which falls on multiples of 120. Simultaneous notes
    // would make the pairing by order in Report ambiguous.
    for (int i = 0; i < 12; ++i) t.Note(bar * 1920 + i * 160 + 7, 80, 1, 48 + i % 7, 80);
    t.Note(bar * 1920 + 333, 200, 2, 55, 70);
    t.Note(bar * 1920 + 1111, 300, 3, 67, 70);
  }
  return smfw::File({t.Chunk(bars * 1920)}, 480);
}

// Reads just the form that Song writes: one track, a status byte on every event, meta events with
// a one-byte length, and channel messages of three bytes apart from program changes. Another file
// could throw the walk out of step.
std::vector<double> DueTimes(const std::string& smf) {
  // The notes in the order they are due, in milliseconds.
  std::optional<platform::mci::SmfInfo> info = platform::mci::ScanSmf(smf);
  std::vector<double> due;
  // The file header takes 14 bytes and the track header 8, so the first delta time is at 22.
  std::size_t pos = 22;  // one track: walk its events
  std::uint32_t tick = 0;
  while (pos < smf.size()) {
    std::uint32_t delta = 0;
    unsigned char b;
    do {
      b = static_cast<unsigned char>(smf[pos++]);
      // Each byte adds seven bits and a set top bit means that more follow: 0x83 0x60 gives 3 *
      // 128 + 96 = 480 ticks.
      delta = (delta << 7) | (b & 0x7F);
    } while (b & 0x80);
    tick += delta;
    unsigned char status = static_cast<unsigned char>(smf[pos]);
    if (status == 0xFF) {
      std::size_t len = static_cast<unsigned char>(smf[pos + 2]);
      // Skips the status, type and length bytes and then the data: a tempo event with 3 data bytes
      // takes 6 in all.
      pos += 3 + len;
    } else if ((status & 0xF0) == 0xC0) {
      pos += 2;
    } else {
      // A note-on with velocity 0 is a note-off in MIDI and is not counted; the playback callbacks
      // in main apply the same test, so both lists hold the same notes.
      if ((status & 0xF0) == 0x90 && smf[pos + 2] != 0) due.push_back(info->MillisecondsAt(tick));
      pos += 3;
    }
  }
  return due;
}

void Report(const char* who, std::vector<Clock::time_point> when, const std::vector<double>& due) {
  // Each note's lateness against the file, less the typical lateness: a
  // constant delay is not heard, an uneven one is.
  std::size_t n = std::min(when.size(), due.size());
  std::vector<double> late;
  for (std::size_t i = 0; i < n; ++i)
    late.push_back(std::chrono::duration<double, std::milli>(when[i] - when[0]).count() - (due[i] - due[0]));
  std::vector<double> sorted = late;
  std::sort(sorted.begin(), sorted.end());
  // With latenesses of 0, 2 and 3 ms the median is 2, and the errors become 2, 0 and 1. An even
  // count takes the upper of the two middle values.
  double typical = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  std::vector<double> err;
  for (double l : late) err.push_back(std::fabs(l - typical));
  std::sort(err.begin(), err.end());
  // For 30 errors p99 picks index 29 (29.7 cut down); the min keeps a p of 1 inside the array.
  auto pct = [&](double p) { return err.empty() ? 0.0 : err[std::min(err.size() - 1, std::size_t(p * err.size()))]; };
  std::printf("%-28s notes %5zu/%zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", who, n, due.size(), pct(0.5),
              pct(0.99), err.empty() ? 0.0 : err.back());
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::string smf = Song(seconds);
  const std::vector<double> due = DueTimes(smf);
  const std::string path = "/tmp/quavlet-timing-" + std::to_string(::getpid()) + ".mid";
  std::ofstream(path, std::ios::binary) << smf;
  const char* sfEnv = std::getenv("QUAVLET_SOUNDFONT");
  const std::string soundFont = sfEnv ? sfEnv : "/usr/share/sounds/sf2/default-GM.sf2";

  {
    std::mutex m;
    std::vector<Clock::time_point> when;
    platform::mci::StartSound();
    platform::mci::WaitForSoundFont(std::chrono::seconds(30));
    platform::mci::SetEventObserver([&](const platform::mci::PlayedEvent& e) {
      if (e.type == 0x90 && e.data2 > 0) {
        std::lock_guard<std::mutex> lock(m);
        when.push_back(e.when);
      }
    });
    PLAYMESSAGE(0, ("Open " + path).c_str());
    PLAYMESSAGE(0, ("Play " + path).c_str());
    // Starts as "playing" so that the loop asks at least once. Any other reply ends it, including
    // the empty one left when a query writes nothing. The 50 ms between polls does not touch the
    // results, since each note carries its own time.
    char mode[128] = "playing";
    while (std::strcmp(mode, "playing") == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::memset(mode, 0, sizeof mode);
      GETPLAYMESSAGE(0, ("status " + path + " mode").c_str(), mode);
    }
    PLAYMESSAGE(0, ("Close " + path).c_str());
    // The observer refers to m and when, so it is removed before they go out of scope.
    platform::mci::SetEventObserver({});
    std::lock_guard<std::mutex> lock(m);
    Report("bridge (sequencer)", when, due);
    // Shut down here so that the bridge is not running beside the direct measurement below.
    platform::mci::ShutdownSound();
  }
  {
    std::mutex m;
    std::vector<Clock::time_point> when;
    // Declared after m and when so that it is destroyed before them: its destructor deletes the
    // audio driver while the objects its callback uses still exist.
    bench::FluidDirect fluid(soundFont);
    fluid.onEvent = [&](fluid_midi_event_t* e) {
      if (fluid_midi_event_get_type(e) == 0x90 && fluid_midi_event_get_velocity(e) > 0) {
        std::lock_guard<std::mutex> lock(m);
        when.push_back(Clock::now());
      }
    };
    fluid_player_t* p = fluid.NewPlayer(smf);
    fluid_player_play(p);
    while (true) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::lock_guard<std::mutex> lock(m);
      // The status check ends the wait if fewer notes arrive than expected; the count ends it
      // without waiting for the last notes to fade.
      if (when.size() >= due.size() || fluid_player_get_status(p) != FLUID_PLAYER_PLAYING) break;
    }
    fluid_player_stop(p);
    std::lock_guard<std::mutex> lock(m);
    Report("FluidSynth player alone", when, due);
  }
  ::unlink(path.c_str());
  return 0;
}
