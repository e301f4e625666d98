// Where a composer started from the build's bin folder finds its data:
// the shipped quavlet.ini read and resolved the way the composer does.
#pragma once

#include <map>
#include <string>

namespace phrasecheck {

struct ShippedLayout {
  std::string programDir;  // the bin folder
  std::map<std::string, std::string> settings;  // [Settings] keys as written
  std::string home;       // HomePath resolved
  std::string data;       // DataPath resolved
  std::string reset;      // ModuleInit resolved
  std::string documents;  // the document folder, "qvldata" in HomePath
};

// The text without the blanks, tabs and carriage returns around it.
std::string Trim(const std::string& s);

// Reads $QUAVLET_BIN_DIR/quavlet.ini. Relative HomePath is taken from the
// program's directory, relative DataPath and ModuleInit from HomePath.
ShippedLayout ResolveShippedLayout();

// All "*.mid" files of a folder, sorted.
std::map<std::string, std::string> PhraseFiles(const std::string& dir);

}  // namespace phrasecheck
