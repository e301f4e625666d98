// The recovery copy: when the composer is ended from outside (a logout, a
// kill) with a song that was not saved, the song is kept as one document in
// the user's data directory, and the next start offers to open it.
//
// The copy is a song document like any other. It names the document it
// came from in one more setting line, "@ document" followed by the
// document's absolute path as a file URI in double quotes: the document
// reader and the merge library pass over settings they do not know, so the
// copy stays a document to both, and a copy of an untitled song (or one an
// older composer kept) has no such line. The line is in the copy itself, so
// the copy and its name are written, replaced and removed as one file.
#pragma once

#include <string>
#include <string_view>

#include "composer/core/core_state.h"

namespace composer::core {

// $XDG_DATA_HOME/quavlet/unsaved.qvl (one copy: the latest replaces it).
std::string RecoveryFilePath();

// Writes the song as a document to the recovery copy, whole or not at all,
// naming `document` (an absolute path; empty for an untitled song). The
// song counts as unsaved afterwards as before. False when it could not be
// written; nothing is shown (nobody is there to answer).
bool KeepRecoveryCopy(const CoreState& state, int tempo, std::string_view document);

bool HasRecoveryCopy();
void DeleteRecoveryCopy();

// The document named by a recovery copy's text; empty when it names none
// (or names it in a form no copy is written in).
std::string KeptDocumentName(std::string_view text);
// The document the recovery copy came from; empty for an untitled song or
// a copy that cannot be read.
std::string RecoveryCopyDocument();

// The start-up question about the copy: which song it is (or that it was
// untitled), whether to open it, and that No discards the copy.
std::string KeptSongQuestion(const Texts& texts, std::string_view document);

// A path as a file URI ("file://" and the path, every byte but letters,
// digits, "-._~/" written as %XX), and back; FileUriPath gives an empty
// path for text that is no such URI of an absolute path.
std::string FileUri(std::string_view path);
std::string FileUriPath(std::string_view uri);

}  // namespace composer::core
