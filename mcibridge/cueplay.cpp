// cueplay: plays a Standard MIDI File through the bridge library and shows
// the sequencer's mode and position while it plays.
//
//   cueplay FILE.mid [--tempo N]
//
// Sound goes where the environment says (QUAVLET_AUDIO, QUAVLET_SOUNDFONT,
// QUAVLET_MIDI_PORT); with no sound device the file still plays in time.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "mcibridge/cueport.h"
#include "platform/mci/mci.h"
#include "platform/mci/sound.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

constexpr const char* kUsage = "usage: cueplay FILE.mid [--tempo N]\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Help() {
  std::fputs(
      "Usage: cueplay FILE.mid [--tempo N]\n"
      "       cueplay --help\n"
      "\n"
      "Plays a Standard MIDI File through the sequencer bridge and the synthesizer\n"
      "and ends when the file has played, or at Ctrl+C.\n"
      "  --tempo N  play at N beats per minute (1 to 10000) instead of the file's tempo\n"
      "The sound goes to the default audio device; QUAVLET_AUDIO, QUAVLET_SOUNDFONT\n"
      "and QUAVLET_MIDI_PORT choose another output, SoundFont or sequencer port.\n",
      stdout);
  return 0;
}

std::string ErrorText(uint32_t code) {
  char text[256] = {};
  mciGetErrorString(code, text, sizeof text);
  return text[0] ? text : "MCI error " + std::to_string(code);
}

// A device name as a command names it: quoted, unless the path itself holds
// a quotation mark (then the sequencer finds it by its open name).
std::string DeviceName(const std::string& path) {
  return path.find('"') == std::string::npos ? "\"" + path + "\"" : path;
}

const char* OutputName(platform::mci::Output o) {
  switch (o) {
    case platform::mci::Output::kAudioDevice: return "audio device";
    case platform::mci::Output::kWavFile: return "WAV file";
    case platform::mci::Output::kMidiPort: return "MIDI port";
    case platform::mci::Output::kNone: return "no sound (timing only)";
    case platform::mci::Output::kNotStarted: break;
  }
  return "not started";
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  long tempo = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--tempo" && i + 1 < argc) {
      char* end = nullptr;
      tempo = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || tempo < 1 || tempo > 10000) {
        std::fprintf(stderr, "cueplay: --tempo wants a number from 1 to 10000\n");
        return 2;
      }
    } else if (arg == "-h" || arg == "--help") {
      return Help();
    } else if (file.empty() && (arg.empty() || arg[0] != '-')) {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const std::string device = DeviceName(file);
  auto send = [&](const std::string& verb, const std::string& tail = "") {
    return PLAYMESSAGE(0, (verb + " " + device + tail).c_str());
  };
  auto query = [&](const char* item, char* reply) {
    std::memset(reply, 0, 128);
    return GETPLAYMESSAGE(0, ("status " + device + " " + item).c_str(), reply);
  };

  if (uint32_t e = send("open")) {
    std::fprintf(stderr, "cueplay: %s: %s\n", file.c_str(), ErrorText(e).c_str());
    return 1;
  }
  // Said once, before anything plays: the port the settings name is not
  // there, and the synthesizer plays in its place.
  char port[256];
  if (mciGetMidiPortFallback(port, sizeof port) != 0)
    std::fprintf(stderr, "cueplay: MIDI port %s cannot be reached; the synthesizer plays.\n", port);
  send("set", " time format song pointer");
  if (tempo) send("set", " tempo " + std::to_string(tempo));
  if (uint32_t e = send("play")) {
    std::fprintf(stderr, "cueplay: %s: %s\n", file.c_str(), ErrorText(e).c_str());
    send("close");
    return 1;
  }
  std::printf("cueplay: %s on %s\n", file.c_str(), OutputName(platform::mci::CurrentOutput()));

  const bool terminal = isatty(STDOUT_FILENO);
  char mode[128], position[128];
  std::string last;
  while (!interrupted) {
    if (query("mode", mode)) break;
    query("position", position);
    std::string line = std::string(mode) + "  " + position;
    if (terminal) {
      std::printf("\r%-32s", line.c_str());
      std::fflush(stdout);
    } else if (line != last) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
    last = line;
    // "stopped" ends the run, also before anything was seen playing: a file
    // without notes ends before the first look.
    if (std::strcmp(mode, "stopped") == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(125));
  }
  if (terminal) std::printf("\n");
  send("stop");
  send("close");
  platform::mci::ShutdownSound();
  if (interrupted) {
    std::printf("cueplay: stopped\n");
    return 130;
  }
  return 0;
}
