#include "composer/core/export/command_line_export.h"

#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "composer/core/common/paths.h"
#include "composer/core/core_state.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/export/audio_export.h"
#include "composer/core/export/song_export.h"
#include "composer/core/playback/library_binding.h"
#include "composer/core/settings/program_places.h"
#include "platform/fs/fs.h"
#include "platform/mci/sound.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Message boxes become lines on the error stream. Questions are answered
// as a batch run needs: an existing output is replaced (the command asked
// for that file), and loading stops at a missing phrase file, which fails
// the export.
class ConsolePrompter final : public MessagePrompter {
 public:
  ConsolePrompter(const Texts& texts, std::ostream& err) : texts_(texts), err_(err) {}
  int ShowMessage(const std::string& text, int style, const std::string& title) override {
    const bool yesNo = (style & 0x0F) == kMbYesNo;
    const bool question = (style & 0xF0) == kMbIconQuestion;
    if (yesNo && question) return kIdYes;
    if (yesNo) {
      missingPhrase = PathInMessage(text);
      return kIdNo;
    }
    err_ << title << ": " << text << '\n';
    return kIdOk;
  }
  std::string missingPhrase;

 private:
  // The path of "This file is not found.(path)\nContinue Loading ?".
  std::string PathInMessage(const std::string& text) const {
    std::size_t open = texts_.ErrText53.size();
    std::size_t close = text.rfind(")\n");
    if (open < text.size() && text[open] == '(' && close != std::string::npos && close > open)
      return text.substr(open + 1, close - open - 1);
    return text;
  }
  const Texts& texts_;
  std::ostream& err_;
};

class HeldTempo final : public TempoSliderView {
 public:
  int Tempo() const override { return value; }
  void SetTempo(int tempo) override { value = tempo; }
  int value = 120;
};

// What --frames, --repeat and --loop asked for; frames 0 when not given.
struct PassOptions {
  int first = 0, last = 0;
  int passes = 1;
  bool loop = false;
  bool given = false;  // any of them
};

// A whole number of at most three digits, nothing else; -1 otherwise.
int SmallNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Reads "A-B" (or "A", one frame) into `passes`; false when it is not
// frames 1 to 40 in order.
bool ReadFrames(std::string_view text, PassOptions& passes) {
  const std::size_t dash = text.find('-');
  const int first = SmallNumber(text.substr(0, dash));
  const int last = dash == std::string_view::npos ? first : SmallNumber(text.substr(dash + 1));
  if (first < 1 || last < first || last > LastFrame) return false;
  passes.first = first;
  passes.last = last;
  return true;
}

// Takes the options that follow --export-wav's document and output, in
// any order among them, into `positional` and `passes`. On a wrong one it
// says why on `err` and answers false.
bool ReadExportArguments(int argc, char** argv, bool wav, std::vector<std::string>& positional, PassOptions& passes,
                         std::ostream& err) {
  bool framesSeen = false, repeatSeen = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view word = argv[i] ? argv[i] : "";
    const bool frames = word == "--frames", repeat = word == "--repeat", loop = word == "--loop";
    if (!frames && !repeat && !loop) {
      if (word.size() > 2 && word.substr(0, 2) == "--") {
        err << "quavlet1: unknown option " << word << '\n';
        return false;
      }
      positional.emplace_back(word);
      continue;
    }
    if (!wav) {
      err << "quavlet1: " << word << " is an option of --export-wav only\n";
      return false;
    }
    passes.given = true;
    bool& seen = frames ? framesSeen : repeatSeen;
    if (loop) {
      passes.loop = true;
      continue;
    }
    if (seen) {
      err << "quavlet1: " << word << " is given twice\n";
      return false;
    }
    seen = true;
    if (i + 1 >= argc || !argv[i + 1]) {
      err << "quavlet1: " << word << (frames ? " needs frames, as in 1-4\n" : " needs a number of passes\n");
      return false;
    }
    const std::string_view value = argv[++i];
    if (frames && !ReadFrames(value, passes)) {
      err << "quavlet1: --frames " << value << ": give FIRST-LAST, frames 1 to " << LastFrame
          << " with FIRST not after LAST, as in 1-4\n";
      return false;
    }
    if (repeat) {
      passes.passes = SmallNumber(value);
      if (passes.passes < 1 || passes.passes > kMaxAudioPasses) {
        err << "quavlet1: --repeat " << value << ": give a number of passes from 1 to " << kMaxAudioPasses << '\n';
        return false;
      }
    }
  }
  return true;
}

int Export(bool wav, const std::string& document, const std::string& output, const PassOptions& asked,
           const CommandLineEnvironment& env, std::ostream& out, std::ostream& err) {
  CoreState state;
  ConsolePrompter prompter(state.texts, err);
  HeldTempo tempo;
  state.views.prompter = &prompter;
  state.views.tempoSlider = &tempo;
  InitLanguage(state.texts, NullCaptions(), NullMessageBar());
  // Nothing is read or written for an audio name that is not one.
  if (wav && !AcceptAudioName(output, state.texts, prompter, "ExportAudio")) return kExitFailure;

  UseProgramDirectory(state.settings,
                      env.programDirectory.empty() ? FindProgramDirectory() : env.programDirectory);
  LoadDatFile(state.settings, state.texts, state.Reporter(), NullWindow(), tempo);

  if (!fs::IsFile(document)) {
    err << "quavlet1: no such document: " << document << '\n';
    return kExitFailure;
  }
  int savedTempo = tempo.value;
  HeldCaption caption;
  if (!OpenFile(document, state, savedTempo, caption)) return kExitFailure;
  if (!prompter.missingPhrase.empty()) {
    err << "quavlet1: " << document << " names a phrase file that does not exist: " << prompter.missingPhrase
        << '\n';
    return kExitFailure;
  }
  if (state.song.SongTitle.empty()) state.song.SongTitle = BaseName(output);

  SongWeldLibrary songWeld(env.libraryDirectory);
  if (!wav) {
    if (!ExportSMF(output, state, songWeld)) return kExitFailure;
    out << "quavlet1: exported " << document << " to " << output << '\n';
    return 0;
  }

  platform::mci::SetSoundSettings({state.settings.SoundFont, state.settings.Audio, state.settings.MidiPort});
  AudioPasses passes = WholeSongPasses(state.song);
  if (asked.first > 0) {
    passes.first = asked.first;
    passes.last = asked.last;
  }
  passes.passes = asked.passes;
  passes.loop = asked.loop;
  AudioRender r = RenderSongAudio(output, state, songWeld, NullAudioProgress(), "ExportAudio", passes);
  if (!r.merged) return kExitFailure;
  if (r.render.error != 0) {
    err << "quavlet1: cannot render " << document << " to " << output << ": " << r.render.message << " ("
        << r.render.error << ")\n";
    return kExitFailure;
  }
  out << "quavlet1: rendered " << document << " to " << output << " (" << r.render.audioSeconds << " s)\n";
  return 0;
}

}  // namespace

std::string CommandLineUsage() {
  return "Usage: quavlet1 [DOCUMENT.QVL]\n"
         "       quavlet1 --export-smf DOCUMENT.QVL OUT.mid\n"
         "       quavlet1 --export-wav DOCUMENT.QVL OUT.wav|OUT.flac|OUT.ogg|OUT.mp3|OUT.opus\n"
         "                [--frames FIRST-LAST] [--repeat PASSES] [--loop]\n"
         "       quavlet1 --help\n"
         "\n"
         "Without options the composer opens its window, with DOCUMENT if one is named.\n"
         "  --export-smf  write the document as a Standard MIDI File, as Save SMF does\n"
         "  --export-wav  render the document through the synthesizer to a WAV, FLAC,\n"
         "                Ogg Vorbis, MP3 or Opus file (by OUT's extension), from its first\n"
         "                sound, tagged with the song's title\n"
         "  --frames      only frames FIRST to LAST (1 to 40), as in 1-4; without it the\n"
         "                song from frame 1 to its last frame with a phrase\n"
         "  --repeat      play the frames PASSES times in a row (1 to 99, 1 without it)\n"
         "  --loop        make the audio loop-ready: exactly as long as the passes, with\n"
         "                what rings on past its end at its start, for players that\n"
         "                loop the file without a click or a gap\n"
         "Both run without a window, use the settings in quavlet.ini and replace OUT.\n";
}

int RunCommandLineExport(int argc, char** argv, bool& handled) {
  return RunCommandLineExport(argc, argv, handled, CommandLineEnvironment{});
}

int RunCommandLineExport(int argc, char** argv, bool& handled, const CommandLineEnvironment& environment) {
  handled = false;
  std::ostream& out = environment.out ? *environment.out : std::cout;
  std::ostream& err = environment.err ? *environment.err : std::cerr;
  if (argc < 2 || !argv || !argv[1]) return 0;
  std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    handled = true;
    out << CommandLineUsage();
    return 0;
  }
  const bool smf = option == "--export-smf";
  const bool wav = option == "--export-wav";
  if (!smf && !wav) {
    if (option.size() > 1 && option.front() == '-' && option.substr(0, 2) == "--") {
      handled = true;
      err << "quavlet1: unknown option " << option << "\n" << CommandLineUsage();
      return kExitUsage;
    }
    return 0;
  }
  handled = true;
  std::vector<std::string> positional;
  PassOptions passes;
  if (!ReadExportArguments(argc, argv, wav, positional, passes, err)) {
    err << CommandLineUsage();
    return kExitUsage;
  }
  if (positional.size() != 2) {
    err << "quavlet1: " << option << " needs a document and an output file\n" << CommandLineUsage();
    return kExitUsage;
  }
  try {
    return Export(wav, positional[0], positional[1], passes, environment, out, err);
  } catch (const std::exception& e) {
    err << "quavlet1: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace composer::core
