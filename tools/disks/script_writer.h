// The setup scripts SETUP.INF (Japanese) and SETUPE.INF (English), written
// from the laid-out diskettes, and their check through the installer's own
// reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/disks/manifest.h"
#include "tools/disks/planner.h"

namespace disks {

enum class Language { kEnglish, kJapanese };

// The script's file name on disk 1.
const char* ScriptFileName(Language language);

// Everything a script is written from.
struct ScriptInput {
  const Manifest* manifest = nullptr;
  const std::vector<Piece>* pieces = nullptr;
  const Plan* plan = nullptr;
  // "[File Extensions]": packed -> real.
  std::vector<std::pair<std::string, std::string>> mappings;
};

// The lines of "[Files]" and the number of files they copy. One line per
// installed file while they fit the installer's table; beyond that, files
// of one folder on one disk with one extension share a wildcard line.
struct FileLine {
  std::string description;
  std::string diskName;  // a name or a wildcard
  int dirNumber = 0;
  int disk = 0;
};
bool BuildFileLines(const ScriptInput& input, Language language, std::vector<FileLine>& lines,
                    std::string& error);

// The script text (UTF-8, LF line ends). False with a message when the
// files need more lines than the installer's table holds.
bool WriteScript(const ScriptInput& input, Language language, std::string& text,
                 std::string& error);

// The bytes written to disk: CR LF line ends, Shift-JIS for the Japanese
// script (as scripts were always written), ASCII/UTF-8 for the English.
std::string EncodeScript(Language language, const std::string& text);

// Reads the encoded script with the installer's reader and checks that it
// copies every installed piece, from the disk and folder where it lies, to
// its installed name, and nothing else. False with a message otherwise.
bool VerifyScript(const ScriptInput& input, const std::string& encoded, std::string& error);

}  // namespace disks
