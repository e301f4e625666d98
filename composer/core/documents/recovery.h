// The recovery copy: when the composer is ended from outside (a logout, a
// kill) with a song that was not saved, the song is kept as one document in
// the user's data directory, and the next start offers to open it.
#pragma once

#include <string>

#include "composer/core/core_state.h"

namespace composer::core {

// $XDG_DATA_HOME/quavlet/unsaved.qvl (one copy: the latest replaces it).
std::string RecoveryFilePath();

// Writes the song as a document to the recovery copy, whole or not at all.
// The song counts as unsaved afterwards as before. False when it could not
// be written; nothing is shown (nobody is there to answer).
bool KeepRecoveryCopy(const CoreState& state, int tempo);

bool HasRecoveryCopy();
void DeleteRecoveryCopy();

}  // namespace composer::core
