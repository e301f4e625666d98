// The composer core's playback and document procedures behind the
// interfaces the windows call.
#pragma once

#include <memory>

#include "composer/app/composer_app.h"

namespace composer::app {

// The engines of the program, bound to the composer's state once its main
// window exists.
struct CoreEngines {
  std::unique_ptr<ui::PlaybackEngine> playback;
  std::unique_ptr<ui::DocumentEngine> documents;
  Engines Get() const { return Engines{playback.get(), documents.get()}; }
};

// Engines over the composer core's procedures for `composer`'s state.
CoreEngines MakeCoreEngines(Composer& composer);

}  // namespace composer::app
