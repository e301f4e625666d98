// The documents a program opens, as the desktop knows them: WIN.INI's
// [Extensions] entries that name the program ("<program> ^.<ext>"), each
// extension turned into the MIME type the user's MIME database gives
// "*.<ext>". A menu entry for such a program lists the types and takes the
// document as its argument (%f), so a file manager opens documents with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace progman {

// The extensions WIN.INI associates with `program` (an absolute path),
// in the order of their keys.
std::vector<std::string> AssociatedExtensions(const std::string& program);

// The MIME type of a globs2 text ("weight:type:glob[:flags]" lines) whose
// glob is "*.<extension>", case ignored; empty when there is none.
std::string MimeTypeInGlobs(std::string_view globs2, std::string_view extension);

// The MIME types of the extensions associated with `program`: looked up in
// $XDG_DATA_HOME/mime (under `dataHome`), then the system's MIME folders;
// extensions without a known type are left out.
std::vector<std::string> AssociatedMimeTypes(const std::string& program, const std::string& dataHome);

}  // namespace progman
