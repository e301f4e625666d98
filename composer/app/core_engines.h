// The composer core's playback and document procedures behind the
// interfaces the windows call.
#pragma once

#include <memory>
#include <string>

#include "composer/app/composer_app.h"

namespace composer::app {

// The engines of the program over the composer's state.
struct CoreEngines {
  std::unique_ptr<ui::PlaybackEngine> playback;
  std::unique_ptr<ui::DocumentEngine> documents;
  Engines Get() const { return Engines{playback.get(), documents.get()}; }
};

// Engines over the composer core's procedures for `composer`'s state and
// its bound libraries (the merge library and the sequencer bridge, found
// in `libraryDirectory`, or beside the program when it is empty). They
// reach the main window only once it exists.
CoreEngines MakeCoreEngines(Composer& composer);

}  // namespace composer::app
