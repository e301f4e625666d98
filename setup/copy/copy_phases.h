// The directory phase and the copy phase of an installation, driven by the
// setup script and shown in the progress dialog: the destination's
// directories are created, then every file entry is copied (a pattern
// entry stands for every file it matches), asking for the next disk when a
// source is missing, offering Retry or Cancel when a destination cannot be
// written, and letting the user cancel between files.
#pragma once

#include <string>

#include "setup/script/setup_script.h"
#include "setup/state/install_state.h"

namespace setup {

class ProgressDialog;

// The answers after a copy outcome.
enum CopyAnswer : int {
  kAnswerContinue = 1,  // also OK in the disk prompt
  kAnswerCancel = 2,
  kAnswerRetry = 4,
  kAnswerNo = 7,        // the user declined to cancel the installation
};

// Hands every waiting event to its window, so the progress dialog repaints
// and its Cancel button works; returns when none is left.
void PumpMessages();

// Creates the destination, with every missing parent, exactly as it was
// typed, then every dir entry's subdirectory below it (one level each, in
// script order). 1 when all exist; 0 when one cannot be created (message
// 1004 shown) or the user cancelled.
int CreateDirectories(ProgressDialog& dialog, const SetupScript& script, InstallState& state);

// The progress steps of the copy phase: the script's TotalFilesCount when
// it is not 0; else one per file entry, a pattern entry counting the files
// it matches now (at least 1).
int CountCopySteps(const SetupScript& script, const InstallState& state, int fileCount);

// What the user is shown after a copy outcome, and the answer: nothing for
// 0; message 1011 or 1012 with Retry and Cancel for 1 and 3; the disk
// prompt for 2 (OK replaces the source directory); message 1022 naming
// `source` with Retry and Cancel for 4.
int HandleCopyOutcome(ProgressDialog& dialog, int outcome, const std::string& diskLabel,
                      const std::string& source, InstallState& state);

// Copies every file entry. 1 when all were copied, 0 when the user
// confirmed a cancel (files copied so far stay).
int CopyFiles(ProgressDialog& dialog, const SetupScript& script, InstallState& state);

}  // namespace setup
