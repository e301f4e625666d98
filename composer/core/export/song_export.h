// Export of the whole song as a Standard MIDI File: the export song file
// is written and merged beside the target, and renamed over it only when
// the merge has succeeded, so a failed export leaves an existing file as
// it was.
#pragma once

#include <string_view>

#include "composer/core/core_state.h"
#include "composer/core/playback/library_binding.h"

namespace composer::core {

// Exports the song to `name`, asking before an existing file is replaced.
// True when the file was written.
bool ExportSMF(std::string_view name, CoreState& state, SongWeldLibrary& songWeld);

// Writes `songFileText` beside `target`, merges it there and renames the
// result over `target` (platform::fs::ReplacingFile: a link is followed, a
// target that is no regular file or may not be written is refused before
// anything is merged, the old file's mode is kept). The merge's result
// code (0 on success) and message; the temporary file is gone afterwards
// either way. A failure to write or rename throws platform::fs::Error.
// False when the library could not be bound (already reported under
// `procedure`).
bool MergeBeside(std::string_view target, std::string_view songFileText, SongWeldLibrary& songWeld,
                 const ErrorReporter& reporter, std::string_view procedure, int& result, std::string& message);

}  // namespace composer::core
