// Profile files: WIN.INI, SYSTEM.INI and private ".ini" files, read and
// written with the rules Windows programs expect.
//
// - Sections and keys are compared ignoring (ASCII) case.
// - Values are trimmed of blanks; a value enclosed in a matching pair of
//   single or double quotes is returned without them.
// - Writing replaces an existing key's value in place, adds a missing key at
//   the end of its section and a missing section at the end of the file, and
//   keeps every other line (comments, blank lines, other sections) as it was.
// - Files are written with CR LF line ends and replaced atomically; a
//   missing file is created. Reading accepts LF, CR LF or CR line ends.
//
// The Windows directory is $QUAVLET_WINDIR when set, else
// $XDG_CONFIG_HOME/quavlet/windows (default ~/.config/quavlet/windows); the
// system directory is its "system" subfolder. Both are created on the first
// write into them. A private profile name without any directory part names
// a file in the Windows directory, as on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

// Error number of a write whose section, key or value cannot be stored in a
// profile file (a line break, a "=" in a key, a "]" in a section name, an
// empty section or key).
inline constexpr int kErrIllegalFunctionCall = 5;

std::string WindowsDirectory();
std::string SystemDirectory();
// The Windows directory's "win.ini".
std::string WinIniPath();

// Where a private profile name is read and written: names without a
// directory part lie in the Windows directory.
std::string ProfilePath(std::string_view file);

// The locale's answer for WIN.INI [intl] iCountry when the file has no such
// entry: "81" for the territory JP, "1" for any other locale, nothing for an
// unset, C or POSIX locale (LC_ALL, then LC_MESSAGES, then LANG).
std::optional<std::string> CountryFromLocale();

// One profile file held in memory, line by line. The lines are views into
// one text: the file's bytes as read, with every line an edit writes added
// at its end, so that reading a file makes no allocation per line.
// After lines are removed, the next reader rebuilds the index (a const
// member may change the document's inner state), so a document is read by
// one thread at a time.
class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(std::string_view bytes);
  // The same on a text the document may keep.
  static IniDocument Parse(std::string&& bytes);
  static IniDocument Parse(const char* bytes) { return Parse(std::string_view(bytes)); }

  // The value of `key` in `section` (the first such key of the first such
  // section that has it), trimmed and unquoted; nullopt when missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // What Parse(bytes).Get(section, key) gives, read in one pass without
  // making the document (for a single lookup in a file).
  static std::optional<std::string> Find(std::string_view bytes, std::string_view section, std::string_view key);

  // Section names in file order, each once (first spelling kept).
  std::vector<std::string> SectionNames() const;
  // Key names of a section (all sections of that name), each once.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Sets `key` = `value`; false (nothing changed) when the parts cannot be
  // stored (see kErrIllegalFunctionCall).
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

  static bool IsStorableSection(std::string_view section);
  static bool IsStorableKey(std::string_view key);
  static bool IsStorableValue(std::string_view value);

 private:
  // Where each line lies in the text and what it is, worked out once when
  // the line is read or written, so that lookups and edits do not classify
  // every line again. Names and values are kept as offsets into their line.
  struct LineInfo {
    std::size_t begin = 0;         // the line in text_
    std::size_t size = 0;
    enum Kind : std::uint8_t { kOther, kSection, kKey } kind = kOther;
    bool firstOfName = false;      // a key: the first of its name in its group
    std::uint32_t nameBegin = 0;   // section or key name, trimmed
    std::uint32_t nameSize = 0;
    std::uint32_t valueBegin = 0;  // key value, trimmed
    std::uint32_t valueSize = 0;
    std::int32_t group = -1;       // the section group the line lies in
    std::int32_t nextKey = -1;     // a key: the next key line of its group
  };
  // All sections of one name (ignoring case), in the order they first appear.
  struct Group {
    std::uint32_t heading = 0;  // line of the first heading (its spelling is kept)
    std::int32_t firstKey = -1;
    std::int32_t lastKey = -1;
    std::uint32_t names = 0;    // key names, each counted once
  };

  // Works out what the line of `info` is (its kind, name and value); its
  // text starts at `raw`.
  static void Describe(LineInfo& info, const char* raw);
  // Empties the index, with tables for `headings` section and `keys` key
  // lines.
  void PrepareIndex(std::size_t headings, std::size_t keys);
  // Rebuilds the index from the lines as classified; `headings` and `keys`
  // count the section and key lines.
  void Rebuild(std::size_t headings, std::size_t keys);
  void Rebuild();
  // Indexes the lines from `from` on, which were classified, after those
  // before; false when a table has no room left (then Rebuild).
  bool Index(std::size_t from);
  // Indexes heading or key line `i`, where `group` is the group of the
  // line before it and becomes the group of the line; false when a table
  // has no room left.
  bool IndexLine(std::size_t i, std::int32_t& group);
  // Adds a line with the given text at the end of the text; its info
  // (where it lies, what it is) is returned.
  LineInfo AddLine(std::string_view a, std::string_view b = {}, std::string_view c = {});
  // (Offsets are added as numbers and then to the text once: these run for
  // every line, and each pointer step costs in checked builds.)
  std::string_view LineOf(const LineInfo& info) const { return {text_.data() + info.begin, info.size}; }
  std::string_view LineOf(std::size_t line) const { return LineOf(info_[line]); }
  std::string_view NameOf(const LineInfo& info) const {
    return {text_.data() + (info.begin + info.nameBegin), info.nameSize};
  }
  std::string_view NameOf(std::size_t line) const { return NameOf(info_[line]); }
  // The slot of the table that holds `name`'s group, or else the free slot
  // where it would go (the tables are never full); the same for a key.
  std::size_t GroupSlot(std::string_view name) const;
  std::size_t KeySlot(std::int32_t group, std::string_view name) const;
  std::int32_t FindGroup(std::string_view name) const;
  std::int32_t FindKey(std::int32_t group, std::string_view name) const;
  void DropLines(std::string_view section, bool keysOnly, std::string_view key);
  // Rebuilds the index when lines were dropped since it was made.
  void FinishIndex() const;
  // One step of a lookup that reads the lines in order: `info` describes
  // the line at `line`; true (with the value) when it is the key sought.
  static bool LookAt(const LineInfo& info, const char* line, std::string_view section, std::string_view key,
                     bool& inSection, std::optional<std::string>& value);

  std::string text_;
  bool bom_ = false;
  bool indexPending_ = false;                  // lines dropped since the index was made
  std::vector<LineInfo> info_;                 // one per line, in file order
  std::vector<Group> groups_;
  // Two hash tables in one block: name -> group in the first
  // groupSlotCount_ slots, group and name -> first key line in the
  // keySlotCount_ after them. Both sizes are powers of two.
  std::vector<std::int32_t> slots_;
  std::size_t groupSlotCount_ = 0;
  std::size_t keySlotCount_ = 0;
  std::size_t keyEntries_ = 0;                 // entries in the key table
};

// Reads a profile file; a missing or unreadable file reads as empty.
IniDocument ReadProfileFile(std::string_view path);

// GetPrivateProfileString: the value, or `def` without its trailing blanks
// when the key is missing, cut to `size` - 1 characters like the Windows
// call's buffer of `size` characters (so size 0 gives the empty text). The
// length of the result is the count that the Windows call returns.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::size_t size,
                                    std::string_view file);
// GetPrivateProfileString for many keys of one file in a row: the file is
// read once, when this is made, and the lookups see it as it was then.
class PrivateProfileReader {
 public:
  explicit PrivateProfileReader(std::string_view file);
  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        std::size_t size) const;

 private:
  IniDocument doc_;
};

// The same on WIN.INI, with the locale's answer for [intl] iCountry.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view def, std::size_t size);

// GetPrivateProfileInt: `def` when the key is missing or its value empty;
// otherwise the number the value starts with (blanks skipped, an optional
// sign, "0x" for hexadecimal, digits up to the first other character; 0 when
// there are none), held to the range of int.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file);
int GetProfileInt(std::string_view section, std::string_view key, int def);

// Key names of a section, and section names of a file (what the Windows
// calls return for a null key or section).
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view file);
std::vector<std::string> GetPrivateProfileSections(std::string_view file);

// WritePrivateProfileString: sets a key; a null value removes the key, a
// null key removes the whole section. False on failure with the run-time
// error number in *error (70 permission denied, 76 path not found, 61 disk
// full, ..., 5 for parts that cannot be stored); a file that exists but
// cannot be read is never overwritten.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file,
                               int* error = nullptr);
// One key edit as WritePrivateProfileString makes it: a null value removes
// the key, a null key the whole section.
struct ProfileEdit {
  std::string section;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

// Several edits of one file written at once: the file's text gets the edits
// in order in memory and is replaced once, atomically, with the very bytes
// that one WritePrivateProfileString per edit would leave. An edit that
// cannot be stored ends the list with error 5 after the edits before it are
// written.
bool WritePrivateProfileStrings(const std::vector<ProfileEdit>& edits, std::string_view file,
                                int* error = nullptr);

// The same on WIN.INI.
bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value, int* error = nullptr);

// The number rule of GetPrivateProfileInt on a text.
int ProfileNumber(std::string_view text);

}  // namespace platform::profile
