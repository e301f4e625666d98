// Offline rendering speed: a three-minute song of 16 instruments rendered
// to WAV, as many times faster than real time as the machine allows.
//
//   render_bench SONG.mid OUT.wav [THREADS]
//                                     renders a given file (THREADS: how many
//                                     synthesizers side by side; default: the
//                                     renderer's own choice)
//   render_bench --write SONG.mid [BARS BPM PROGRAMS]
//                                     writes a benchmark song (default: the
//                                     three-minute one)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/mci/sound.h"
#include "platform/mci/tests/smf_writer.h"

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 6) && std::string(argv[1]) == "--write") {
    int bars = argc == 6 ? std::atoi(argv[3]) : 90;  // 180 s at 120
    double bpm = argc == 6 ? std::atof(argv[4]) : 120;
    int programs = argc == 6 ? std::atoi(argv[5]) : 16;
    std::ofstream(argv[2], std::ios::binary) << smfw::Song(bars, bpm, programs);
    return 0;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: render_bench SONG.mid OUT.wav [THREADS] | --write SONG.mid\n");
    return 2;
  }
  platform::mci::RenderOptions options;
  if (argc == 4) options.threads = std::atoi(argv[3]);
  options.format = platform::mci::AudioFormatForName(argv[2]);
  auto start = std::chrono::steady_clock::now();
  platform::mci::RenderResult r = platform::mci::RenderMidiToAudio(argv[1], argv[2], options);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r.error) {
    std::fprintf(stderr, "render_bench: %s\n", r.message.c_str());
    return 1;
  }
  std::printf("rendered %.1f s of audio in %.2f s: %.1f times real time\n", r.audioSeconds, wall,
              r.audioSeconds / wall);
  return 0;
}
