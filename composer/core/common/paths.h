// Path and display-name helpers: plain text functions that never touch the
// file system.
//
// Paths are built with '/' and split at '/' or '\', so paths written by the
// Windows version of the program (documents, settings) split the same way.
// The file-name part is kept whole, however long.
#pragma once

#include <string>
#include <string_view>

namespace composer::core {

// directory + name with exactly one separator between them: none is added
// when the directory already ends with '/' or '\'.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory part: the text before the last separator ("/data/a.mid"
// gives "/data"); the root "/" for a name right under the root; the empty
// text for a path without separator.
std::string ParentPath(std::string_view path);

// The file-name part (after the last separator), in lower case.
std::string FileNamePart(std::string_view path);

// The file-name part without its extension, case unchanged.
std::string BaseName(std::string_view path);

// The name up to its first period (the whole name when it holds none).
std::string StripExtension(std::string_view name);

// The composer's display casing: when the part before the first period has
// at least three characters, the first two in lower case, the third in upper
// case and the rest (extension included) in lower case; shorter names stay
// as they are. "gtfunky.mid" -> "gtFunky.mid".
std::string NameCase(std::string_view name);

// The phrase-menu text of a phrase file: NameCase of its file-name part.
std::string ListName(std::string_view path);

// The song-map and palette text of a phrase file: NameCase of its file-name
// part without extension.
std::string DisplayName(std::string_view path);

// The text before its first NUL character (all of it when there is none).
std::string TrimAtNul(std::string_view text);

// True for an absolute path (the test the Windows program made with "holds
// a colon", as in "c:\data").
bool IsAbsolutePath(std::string_view path);

// ASCII lower case, for names compared or shown in the composer's casing.
std::string LowerCase(std::string_view text);

}  // namespace composer::core
