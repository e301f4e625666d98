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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

class IniDocument;  // a file's lines in memory (internal/ini_document.h)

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
  ~PrivateProfileReader();
  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        std::size_t size) const;

 private:
  std::unique_ptr<const IniDocument> doc_;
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
