// save_document DOCUMENT TARGET: opens a song document with the composer's
// core and saves it under TARGET, as File > Save As does (the settings
// beside the program give the home folder). Exit status 0 when saved.
#include <cstdio>

#include "composer/core/common/texts.h"
#include "composer/core/core_state.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/settings/program_places.h"
#include "composer/core/settings/settings.h"

int main(int argc, char** argv) {
  using namespace composer::core;
  if (argc != 3) {
    std::fputs("usage: save_document DOCUMENT TARGET\n", stderr);
    return 2;
  }
  CoreState state;
  InitLanguage(state.texts, NullCaptions(), NullMessageBar());
  UseProgramDirectory(state.settings, FindProgramDirectory());
  LoadDatFile(state.settings, state.texts, state.Reporter(), NullWindow(), *state.views.tempoSlider);
  int savedTempo = state.views.tempoSlider->Tempo();
  HeldCaption caption;
  if (!OpenFile(argv[1], state, savedTempo, caption)) return 1;
  return SaveFile(argv[2], 0, state, savedTempo, caption) ? 0 : 1;
}
