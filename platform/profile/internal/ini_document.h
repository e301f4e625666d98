// One profile file held in memory, line by line: what the profile calls
// read and edit. Kept inside the profile layer (its own sources, tests,
// fuzz target and benchmark); everyone else goes through profile.h.
//
// A line is a section heading ("[name]", blanks allowed around the name,
// anything after the "]" ignored), a key ("name=value", the name not
// empty) or anything else (blank lines, comments starting with ";", text
// without "="), which is kept as it is and never read. Names and values
// are trimmed of blanks. Keys before the first heading belong to no
// section.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

class IniDocument {
 public:
  IniDocument() = default;
  // The lines of a file's bytes. Lines end at CR LF, LF or CR; a last line
  // without an end counts, an end at the very end opens no further line. A
  // byte-order mark (as some editors write UTF-8) is kept for Serialize
  // but not read as part of the first line.
  static IniDocument Parse(std::string_view bytes);

  // The value of `key` in `section` (the first key of that name, in file
  // order, that lies in a section of that name), unquoted when a matching
  // pair of single or double quotes encloses it; nullopt when missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Section names in file order, each once (first spelling kept).
  std::vector<std::string> SectionNames() const;
  // Key names of a section (all sections of that name), each once.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Sets `key` = `value`: the key Get finds takes the value in place; a
  // missing key goes after the last non-blank line of the first section of
  // that name (and of the sections of that name right after it), a missing
  // section at the end of the file after a blank line. False (nothing
  // changed) when the parts cannot be stored.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of `key` in sections named `section`.
  void RemoveKey(std::string_view section, std::string_view key);
  // Removes every section named `section` with all its lines.
  void RemoveSection(std::string_view section);

  // The file's bytes: each line followed by CR LF (after the byte-order
  // mark the file began with, if any).
  std::string Serialize() const;
  // The lines, without their line ends.
  std::vector<std::string> lines() const;

  // Whether a part can be written without breaking the file: not empty
  // (section and key), no line break, no "]" in a section, no "=" in a key
  // and no key that would read as a comment or a heading.
  static bool IsStorableSection(std::string_view section);
  static bool IsStorableKey(std::string_view key);
  static bool IsStorableValue(std::string_view value);

 private:
  // A line as read or written, with what it is worked out once.
  struct Line {
    enum Kind { kOther, kSection, kKey };
    explicit Line(std::string text);
    std::string text;   // without its line end
    Kind kind = kOther;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };

  // The line Get reads for `key` in `section` (both trimmed), or npos.
  std::size_t FindKey(std::string_view section, std::string_view key) const;
  // Drops the lines of sections named `section` (both trimmed) that
  // `keysOnly` and `key` select: all of them, headings included, or only
  // the keys of that name.
  void DropLines(std::string_view section, bool keysOnly, std::string_view key);

  std::vector<Line> lines_;
  bool bom_ = false;
};

// Reads a profile file; a missing or unreadable file reads as empty.
IniDocument ReadProfileFile(std::string_view path);

}  // namespace platform::profile
