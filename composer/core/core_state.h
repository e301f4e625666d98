// The composer's program-wide state in one place: the texts of the chosen
// language, the settings, the song, and the windows' side. Procedures of
// the core take the parts they need; this bundle is what the program holds
// and hands to them.
#pragma once

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/mci_error_texts.h"
#include "composer/core/common/texts.h"
#include "composer/core/editing/edit_history.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/play_range.h"
#include "composer/core/song/song_model.h"
#include "composer/core/views.h"

namespace composer::core {

struct CoreState {
  Texts texts;
  Settings settings;
  Song song;
  // The song map's play range (not part of the document).
  PlayRange range;
  // Undo and redo of the song map's edits.
  EditHistory history;
  // Set by the windows as they are created; do-nothing views until then.
  Views views;
  // The sequencer's error texts (mciGetErrorString).
  const MciErrorSource* mci = &PlatformMciErrorTexts();

  // The error reporter over the current texts, prompter and MCI texts
  // (cheap: made on each use, so it never points at a replaced view).
  ErrorReporter Reporter() const { return ErrorReporter(texts, *views.prompter, *mci); }
};

}  // namespace composer::core
