#include "platform/profile/profile.h"

#include <climits>
#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/profile/internal/ini_document.h"
#include "platform/text/ascii.h"

namespace platform::profile {

namespace {

using platform::text::AsciiLower;
using platform::text::EqualsIgnoringAsciiCase;
using platform::text::IsBlank;
using platform::text::TrimBlanks;
using platform::text::TrimBlanksRight;

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsInWindowsDirectory(const std::string& path) {
  return fs::FolderOf(path) == WindowsDirectory() || fs::FolderOf(path) == SystemDirectory();
}

std::string Cut(std::string text, std::size_t size) {
  if (size == 0) return {};
  if (text.size() > size - 1) text.resize(size - 1);
  return text;
}

bool IsCountryEntry(std::string_view section, std::string_view key) {
  return EqualsIgnoringAsciiCase(TrimBlanks(section), "intl") && EqualsIgnoringAsciiCase(TrimBlanks(key), "iCountry");
}

}  // namespace

std::string WindowsDirectory() {
  std::string dir = EnvOrEmpty("QUAVLET_WINDIR");
  if (dir.empty()) dir = fs::PathIn(fs::PathIn(fs::XdgConfigHome(), "quavlet"), "windows");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string SystemDirectory() { return fs::PathIn(WindowsDirectory(), "system"); }

std::string WinIniPath() { return fs::PathIn(WindowsDirectory(), "win.ini"); }

std::string ProfilePath(std::string_view file) {
  if (file.find_first_of("/\\") == std::string_view::npos)
    return fs::PathIn(WindowsDirectory(), file);
  return fs::ToNative(file);
}

std::optional<std::string> CountryFromLocale() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = EnvOrEmpty(name);
    if (!locale.empty()) break;
  }
  std::string_view l = locale;
  std::string_view language = l.substr(0, l.find_first_of("_.@"));
  if (l.empty() || language == "C" || language == "POSIX") return std::nullopt;
  std::size_t underscore = l.find('_');
  if (underscore != std::string_view::npos) {
    std::string_view territory = l.substr(underscore + 1);
    territory = territory.substr(0, territory.find_first_of(".@"));
    if (EqualsIgnoringAsciiCase(territory, "JP")) return "81";
  }
  return "1";
}

namespace {

// The value of an entry of WIN.INI (with the locale's answer for the
// country) or of a private profile file.
std::optional<std::string> LookUp(std::string_view section, std::string_view key,
                                  std::optional<std::string_view> privateFile) {
  std::string path = privateFile ? ProfilePath(*privateFile) : WinIniPath();
  std::optional<std::string> value = ReadProfileFile(path).Get(section, key);
  if (!value && !privateFile && IsCountryEntry(section, key)) value = CountryFromLocale();
  return value;
}

std::string StringOr(std::optional<std::string>&& value, std::string_view def, std::size_t size) {
  return Cut(value ? std::move(*value) : std::string(TrimBlanksRight(def)), size);
}

int NumberOr(const std::optional<std::string>& value, int def) {
  if (!value || value->empty()) return def;
  return ProfileNumber(*value);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::size_t size,
                                    std::string_view file) {
  return StringOr(LookUp(section, key, file), def, size);
}

PrivateProfileReader::PrivateProfileReader(std::string_view file)
    : doc_(std::make_unique<const IniDocument>(ReadProfileFile(ProfilePath(file)))) {}
PrivateProfileReader::~PrivateProfileReader() = default;

std::string PrivateProfileReader::GetString(std::string_view section, std::string_view key, std::string_view def,
                                            std::size_t size) const {
  return StringOr(doc_->Get(section, key), def, size);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view def, std::size_t size) {
  return StringOr(LookUp(section, key, std::nullopt), def, size);
}

int ProfileNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') digit = AsciiLower(c) - 'a' + 10;
    else break;
    value = value * base + digit;
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

namespace {

bool Storable(const ProfileEdit& edit) {
  return IniDocument::IsStorableSection(edit.section) && (!edit.key || IniDocument::IsStorableKey(*edit.key)) &&
         (!edit.value || IniDocument::IsStorableValue(*edit.value));
}

// Applies the edits in order to the file's text and writes the result once.
// An edit that cannot be stored ends the list: what the edits before it
// made is still written, as single writes would have left the file.
bool WriteDocument(const std::string& path, const std::vector<ProfileEdit>& edits, int* error) {
  auto fail = [&](int number) {
    if (error) *error = number;
    return false;
  };
  std::size_t storable = 0;
  while (storable < edits.size() && Storable(edits[storable])) ++storable;
  const int editError = storable < edits.size() ? kErrIllegalFunctionCall : fs::kErrNone;
  if (storable == 0) return fail(editError);

  std::string before;
  int readError = 0;
  if (!fs::ReadFile(path, before, &readError)) {
    // Only a file that is not there yet may be written from scratch.
    if (fs::Exists(path) || (readError != fs::kErrFileNotFound && readError != fs::kErrPathNotFound))
      return fail(readError ? readError : fs::kErrIoError);
    before.clear();
  }
  IniDocument doc = IniDocument::Parse(before);
  for (std::size_t i = 0; i < storable; ++i) {
    const ProfileEdit& edit = edits[i];
    if (!edit.key) doc.RemoveSection(edit.section);
    else if (!edit.value) doc.RemoveKey(edit.section, *edit.key);
    else doc.Set(edit.section, *edit.key, *edit.value);
  }
  std::string after = doc.Serialize();
  if (after == before && fs::Exists(path)) {
    if (error) *error = editError;
    return editError == fs::kErrNone;
  }
  if (IsInWindowsDirectory(path)) {
    int mkError = 0;
    if (!fs::MakeDirectories(fs::FolderOf(path), fs::Target::kAsFound, &mkError)) return fail(mkError);
  }
  int writeError = 0;
  if (!fs::WriteFileAtomic(path, after, fs::Target::kAsFound, &writeError)) return fail(writeError);
  if (error) *error = editError;
  return editError == fs::kErrNone;
}

std::vector<ProfileEdit> OneEdit(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value) {
  ProfileEdit edit;
  edit.section = std::string(section);
  if (key) edit.key = std::string(*key);
  if (value) edit.value = std::string(*value);
  return {std::move(edit)};
}

}  // namespace

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file) {
  return NumberOr(LookUp(section, key, file), def);
}

int GetProfileInt(std::string_view section, std::string_view key, int def) {
  return NumberOr(LookUp(section, key, std::nullopt), def);
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view file) {
  return ReadProfileFile(ProfilePath(file)).KeyNames(section);
}

std::vector<std::string> GetPrivateProfileSections(std::string_view file) {
  return ReadProfileFile(ProfilePath(file)).SectionNames();
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file,
                               int* error) {
  return WriteDocument(ProfilePath(file), OneEdit(section, key, value), error);
}

bool WritePrivateProfileStrings(const std::vector<ProfileEdit>& edits, std::string_view file, int* error) {
  return WriteDocument(ProfilePath(file), edits, error);
}

bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value, int* error) {
  return WriteDocument(WinIniPath(), OneEdit(section, key, value), error);
}

}  // namespace platform::profile
