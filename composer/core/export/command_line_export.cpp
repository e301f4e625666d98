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

int Export(bool wav, const std::string& document, const std::string& output, const CommandLineEnvironment& env,
           std::ostream& out, std::ostream& err) {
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
  AudioRender r = RenderSongAudio(output, state, songWeld, NullAudioProgress(), "ExportAudio");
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
         "       quavlet1 --help\n"
         "\n"
         "Without options the composer opens its window, with DOCUMENT if one is named.\n"
         "  --export-smf  write the document as a Standard MIDI File, as Save SMF does\n"
         "  --export-wav  render the document through the synthesizer to a WAV, FLAC,\n"
         "                Ogg Vorbis, MP3 or Opus file (by OUT's extension), from its first\n"
         "                sound, tagged with the song's title\n"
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
  if (argc != 4) {
    err << "quavlet1: " << option << " needs a document and an output file\n" << CommandLineUsage();
    return kExitUsage;
  }
  try {
    return Export(wav, argv[2], argv[3], environment, out, err);
  } catch (const std::exception& e) {
    err << "quavlet1: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace composer::core
