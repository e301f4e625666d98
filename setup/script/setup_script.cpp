#include "setup/script/setup_script.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace setup {
namespace {

using platform::text::AsciiLower;
using platform::text::EqualsIgnoringAsciiCase;
using platform::text::IsBlank;
using platform::text::TrimBlanks;

BusyPointer* g_busyPointer = nullptr;
std::function<void(std::string_view)> g_debugOutput;

void DebugOutput(std::string_view text) {
  if (g_debugOutput) {
    g_debugOutput(text);
  } else {
    std::cerr << text;
  }
}

// Shows the busy pointer for as long as it lives.
class BusyScope {
 public:
  BusyScope() {
    if (g_busyPointer) g_busyPointer->Show();
  }
  ~BusyScope() {
    if (g_busyPointer) g_busyPointer->Restore();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

std::int16_t TrueFlag(std::string_view value) { return EqualsIgnoringAsciiCase(value, "TRUE") ? 1 : 0; }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A path that is absolute (here or on Windows) or climbs out with "..":
// written below the destination or the Windows directory it would land
// outside of it.
bool LeavesItsDirectory(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/' || path.front() == '\\' || HasDriveLetter(path)) return true;
  if (path.find("..") == std::string_view::npos) return false;  // no part can be ".."
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (TrimBlanks(path.substr(start, end - start)) == "..") return true;
    start = end + 1;
  }
  return false;
}

// "C:\MUSIC" means "MUSIC on the drive of the Windows directory". When the
// Windows directory has a drive letter, that letter replaces the first
// character as Windows does; here, where it has none, the drive part stands
// for the user's home directory, which holds the Windows directory.
std::string MapDefDir(std::string value, const ScriptEnvironment& env) {
  if (value.empty()) return value;
  if (HasDriveLetter(env.windowsDir)) {
    value[0] = env.windowsDir[0];
    return value;
  }
  if (!HasDriveLetter(value)) return value;
  std::string rest = platform::fs::ToNative(std::string_view(value).substr(2));
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  if (rest.empty()) return env.homeDir;
  return platform::fs::PathIn(env.homeDir, rest);
}

// The comma-separated fields of a line: the first four, all that any
// line reads, and how many there are.
struct CommaFields {
  std::array<std::string_view, 4> first;
  std::size_t count = 0;

  std::size_t size() const { return count; }
  std::string_view operator[](std::size_t i) const { return first[i]; }
};

CommaFields SplitCommas(std::string_view line) {
  CommaFields fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    if (fields.count < fields.first.size()) {
      fields.first[fields.count] = line.substr(start, end - start);
    }
    ++fields.count;
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

enum class Section {
  kNone,
  kApplication,
  kDisks,
  kDirs,
  kFiles,
  kPmInfo,
  kFileExtensions,
  kPrivateProfile,
  kAssociate,
  kTrace,
  kEnd,
};

struct HeaderName {
  std::string_view header;
  Section section;
};

constexpr HeaderName kHeaders[] = {
    {"[Application]", Section::kApplication},
    {"[Disks]", Section::kDisks},
    {"[Dirs]", Section::kDirs},
    {"[Files]", Section::kFiles},
    {"[PM Info]", Section::kPmInfo},
    {"[File Extensions]", Section::kFileExtensions},
    {"[File Extentions]", Section::kFileExtensions},
    {"[Private Profile]", Section::kPrivateProfile},
    {"[Associate File Extensions]", Section::kAssociate},
    {"[Trace]", Section::kTrace},
    {"[End]", Section::kEnd},
};

std::optional<Section> FindHeader(std::string_view line) {
  for (const HeaderName& h : kHeaders) {
    if (EqualsIgnoringAsciiCase(line, h.header)) return h.section;
  }
  return std::nullopt;
}

// Cuts a text into lines ending in CR LF, LF or a lone CR. The next LF is
// found once and kept, so each byte is looked at a bounded number of times
// whichever line ends a script uses.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text), lf_(Find('\n', 0, text.size())) {}

  // The next line, without its line end; false at the end of the text.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    if (lf_ < pos_) lf_ = Find('\n', pos_, text_.size());
    std::size_t end = Find('\r', pos_, lf_);
    line = text_.substr(pos_, end - pos_);
    if (end == text_.size()) {
      pos_ = end;
    } else {
      bool crLf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
      pos_ = end + (crLf ? 2 : 1);
    }
    return true;
  }

 private:
  // Position of the first `c` in [from, to); `to` when there is none.
  std::size_t Find(char c, std::size_t from, std::size_t to) const {
    if (from >= to) return to;
    const void* at = std::memchr(text_.data() + from, c, to - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : to;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lf_;  // the first LF at or after pos_ (the text's size: none)
};

// True when a line is wider than a script line may be. A UTF-8 text is at
// most one Shift-JIS byte wider than it is long (only a sequence cut at its
// end counts more than its bytes), so a shorter line is not measured.
bool TooWide(std::string_view line) {
  return line.size() >= kMaxLineWidth && Cp932Width(line) > kMaxLineWidth;
}

// One parse: the line rules of every section. Each rule returns false when
// the line breaks the grammar.
class Parser {
 public:
  Parser(const ScriptEnvironment& env, SetupScript& script) : env_(env), s_(script) {}

  int Run(std::string_view text) {
    Section section = Section::kNone;
    LineSplitter lines(text);
    std::string_view raw;
    while (lines.Next(raw)) {
      if (TooWide(raw)) return Reject(raw);
      std::string_view line = TrimBlanks(raw);
      if (!line.empty() && line.front() == '[') {
        std::optional<Section> found = FindHeader(line);
        if (!found || *found == Section::kEnd) break;
        section = *found;
        continue;
      }
      if (line.empty() || line.front() == ';' || section == Section::kNone) continue;
      if (!HandleLine(section, line)) return Reject(line);
    }
    return CheckReferences();
  }

 private:
  int Reject(std::string_view line) {
    s_.rejectedLine = std::string(line);
    return kReadIllegalFormat;
  }

  bool HandleLine(Section section, std::string_view line) {
    switch (section) {
      case Section::kApplication: return ApplicationLine(line);
      case Section::kDisks: return DiskLine(line);
      case Section::kDirs: return DirLine(line);
      case Section::kFiles: return FileLine(line);
      case Section::kPmInfo: return ProgramItemLine(line);
      case Section::kFileExtensions: return ExtensionLine(line);
      case Section::kPrivateProfile: return ProfileLine(line);
      case Section::kAssociate: return AssociationLine(line);
      case Section::kTrace: return TraceLine(line);
      case Section::kNone:
      case Section::kEnd: break;
    }
    return true;
  }

  // Key=value: cut at the first '=', neither part trimmed.
  static bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = line.substr(0, eq);
    value = line.substr(eq + 1);
    return true;
  }

  bool ApplicationLine(std::string_view line) {
    std::string_view key, value;
    if (!SplitKeyValue(line, key, value)) return false;
    if (EqualsIgnoringAsciiCase(key, "SetupAppName")) {
      s_.setupAppName = value;
    } else if (EqualsIgnoringAsciiCase(key, "AppName")) {
      s_.appName = value;
    } else if (EqualsIgnoringAsciiCase(key, "DefDir")) {
      s_.defDir = MapDefDir(std::string(value), env_);
    } else if (EqualsIgnoringAsciiCase(key, "SpaceNeeded")) {
      s_.spaceNeeded = static_cast<std::uint16_t>(ParseScriptNumber(value));
    } else if (EqualsIgnoringAsciiCase(key, "TotalFilesCount")) {
      s_.totalFilesCount = ParseScriptNumber(value);
    } else if (EqualsIgnoringAsciiCase(key, "DefPMGroup")) {
      std::size_t comma = value.find(',');
      if (comma == std::string_view::npos) return false;
      s_.groupFile = TrimBlanks(value.substr(0, comma));
      s_.groupTitle = TrimBlanks(value.substr(comma + 1));
    } else if (EqualsIgnoringAsciiCase(key, "ShowDocument")) {
      s_.showDocument = value;
    } else if (EqualsIgnoringAsciiCase(key, "PatchProfile")) {
      s_.patchProfile = TrueFlag(value);
    }
    return true;
  }

  bool DiskLine(std::string_view line) {
    std::string_view key, value;
    if (!SplitKeyValue(line, key, value) || s_.disks.size() >= kMaxDisks) return false;
    s_.disks.push_back({ParseScriptNumber(key), std::string(value)});
    return true;
  }

  bool DirLine(std::string_view line) {
    std::string_view key, value;
    if (!SplitKeyValue(line, key, value) || s_.dirs.size() >= kMaxDirs) return false;
    if (LeavesItsDirectory(value)) return false;
    s_.dirs.push_back({ParseScriptNumber(key), std::string(value)});
    return true;
  }

  bool FileLine(std::string_view line) {
    const CommaFields f = SplitCommas(line);
    if (f.size() < 4 || s_.files.size() >= kMaxFiles) return false;
    FileEntry e;
    e.description = TrimBlanks(f[0]);
    e.diskName = TrimBlanks(f[1]);
    e.dirNumber = ParseScriptNumber(TrimBlanks(f[2]));
    e.diskNumber = ParseScriptNumber(TrimBlanks(f[3]));
    if (LeavesItsDirectory(e.diskName)) return false;
    s_.files.push_back(std::move(e));
    fileLines_.emplace_back(line);
    return true;
  }

  bool ProgramItemLine(std::string_view line) {
    const CommaFields f = SplitCommas(line);
    if (f.size() < 2 || s_.programItems.size() >= kMaxProgramItems) return false;
    ProgramItem item;
    item.title = TrimBlanks(f[0]);
    item.programName = TrimBlanks(f[1]);
    if (f.size() >= 4) {
      item.iconFile = TrimBlanks(f[2]);
      item.iconIndex = ParseScriptNumber(TrimBlanks(f[3]));
    }
    // The item's program and icon are joined to the destination like the
    // files, so they may not lead out of it either.
    if (LeavesItsDirectory(item.programName) || LeavesItsDirectory(item.iconFile)) return false;
    s_.programItems.push_back(std::move(item));
    return true;
  }

  bool ExtensionLine(std::string_view line) {
    const CommaFields f = SplitCommas(line);
    if (f.size() < 2 || s_.extensionMappings.size() >= kMaxExtensionMappings) return false;
    s_.extensionMappings.push_back({std::string(TrimBlanks(f[0])), std::string(TrimBlanks(f[1]))});
    return true;
  }

  bool ProfileLine(std::string_view line) {
    const CommaFields f = SplitCommas(line);
    if (f.size() < 4 || s_.profileEntries.size() >= kMaxProfileEntries) return false;
    ProfileEntry e;
    e.section = TrimBlanks(f[0]);
    e.key = TrimBlanks(f[1]);
    e.value = TrimBlanks(f[2]);
    e.profileName = TrimBlanks(f[3]);
    if (LeavesItsDirectory(e.profileName)) return false;
    if (f.size() >= 6) {
      // Text from the fifth comma on goes to the debugging output.
      std::size_t at = 0;
      for (int commas = 0; commas < 5; ++commas) at = line.find(',', at) + 1;
      DebugOutput(std::string(line.substr(at - 1)) + "\r\n");
    }
    s_.profileEntries.push_back(std::move(e));
    return true;
  }

  bool AssociationLine(std::string_view line) {
    const CommaFields f = SplitCommas(line);
    if (f.size() < 2 || s_.associations.size() >= kMaxAssociations) return false;
    Association a;
    a.extension = TrimBlanks(f[0]);
    a.programName = TrimBlanks(f[1]);
    if (f.size() >= 3) a.dirNumber = ParseScriptNumber(TrimBlanks(f[2]));
    s_.associations.push_back(std::move(a));
    return true;
  }

  bool TraceLine(std::string_view line) {
    std::string_view key, value;
    if (!SplitKeyValue(line, key, value)) return false;
    std::int16_t flag = TrueFlag(TrimBlanks(value));
    if (EqualsIgnoringAsciiCase(key, "Generic")) s_.traceGeneric = flag;
    else if (EqualsIgnoringAsciiCase(key, "PrepareCopy")) s_.tracePrepareCopy = flag;
    else if (EqualsIgnoringAsciiCase(key, "Copying")) s_.traceCopying = flag;
    else if (EqualsIgnoringAsciiCase(key, "CopyingDetailed")) s_.traceCopyingDetailed = flag;
    else if (EqualsIgnoringAsciiCase(key, "DeCompress")) s_.traceDeCompress = flag;
    return true;
  }

  // Disks, directories and mappings may stand after the files that use
  // them, so the numbers and target names are checked once all is read.
  int CheckReferences() {
    std::string target;
    for (std::size_t i = 0; i < s_.files.size(); ++i) {
      const FileEntry& e = s_.files[i];
      bool dirKnown = e.dirNumber == kWindowsDirNumber || e.dirNumber == kSystemDirNumber ||
                      FindDir(s_, e.dirNumber) >= 0;
      target = e.diskName;
      ApplyExtensionMapping(s_, target);
      if (!dirKnown || FindDisk(s_, e.diskNumber) < 0 || LeavesItsDirectory(target)) {
        return Reject(fileLines_[i]);
      }
    }
    return kReadOk;
  }

  const ScriptEnvironment& env_;
  SetupScript& s_;
  std::vector<std::string_view> fileLines_;  // in the text being parsed
};

const SetupScript& ConstScript() { return TheSetupScript(); }

// The helpers of QueryScript below are small and run on every query, so
// they are always inlined into it.
//
// The entry at `index`, or null outside the table. A negative index turns
// into a size beyond any table, so one comparison covers both ends.
template <typename T>
[[gnu::always_inline]] inline const T* At(const std::vector<T>& table, int index) {
  if (static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// Copies `*value` into `text`, or empties `text` when there is no value.
[[gnu::always_inline]] inline void PutText(std::string& text, const std::string* value) {
  if (value) {
    text = *value;
  } else {
    text.clear();
  }
}

// Puts the text field `field` of the table's entry at `index` into
// `text` (empty when there is none); the query's result is 0.
template <typename T>
[[gnu::always_inline]] inline std::int32_t PutField(const std::vector<T>& table, int index,
                                                    std::string T::*field, std::string& text) {
  const T* entry = At(table, index);
  PutText(text, entry ? &(entry->*field) : nullptr);
  return 0;
}

// The "[File Extensions]" entry whose packed extension is `ext`, case
// ignored; the first such entry wins. Null when none matches.
const ExtensionMapping* MappingOf(const SetupScript& script, std::string_view ext) {
  for (const ExtensionMapping& m : script.extensionMappings) {
    if (EqualsIgnoringAsciiCase(ext, m.packedExt)) return &m;
  }
  return nullptr;
}

// The length of the extension text that a mapping replaces, and the text
// that replaces it: the three characters behind the dot become the real
// extension's first three (a shorter extension is replaced whole).
std::size_t ReplacedLength(std::string_view ext) { return std::min<std::size_t>(3, ext.size()); }
std::string_view Replacement(const ExtensionMapping& m) {
  return std::string_view(m.realExt).substr(0, 3);
}

// True when the target name of `diskName` (what ApplyExtensionMapping
// makes of it) equals `name` ignoring case, compared piece by piece
// instead of building the target. Up to and with its first dot the target
// is the disk name itself, so most names are told apart there, before the
// mapping is looked up.
bool TargetEquals(const SetupScript& s, std::string_view diskName, std::string_view name) {
  std::size_t i = 0;
  for (; i < diskName.size() && diskName[i] != '.'; ++i) {
    if (i == name.size() || AsciiLower(diskName[i]) != AsciiLower(name[i])) return false;
  }
  if (i == diskName.size()) return i == name.size();  // no dot: nothing is mapped
  if (i == name.size() || name[i] != '.') return false;
  std::string_view ext = diskName.substr(i + 1);
  name.remove_prefix(i + 1);
  const ExtensionMapping* m = MappingOf(s, ext);
  if (!m) return EqualsIgnoringAsciiCase(ext, name);
  std::string_view middle = Replacement(*m);
  std::string_view tail = ext.substr(ReplacedLength(ext));
  return name.size() == middle.size() + tail.size() &&
         EqualsIgnoringAsciiCase(name.substr(0, middle.size()), middle) &&
         EqualsIgnoringAsciiCase(name.substr(middle.size()), tail);
}

// Position of the dir entry of the first file entry whose target name
// equals `name` ignoring case; -1 when none.
std::int32_t DirOfTarget(const SetupScript& s, std::string_view name) {
  for (const FileEntry& e : s.files) {
    if (TargetEquals(s, e.diskName, name)) return FindDir(s, e.dirNumber);
  }
  return -1;
}

}  // namespace

ScriptEnvironment SystemScriptEnvironment() {
  ScriptEnvironment env;
  env.homeDir = platform::fs::HomeDirectory();
  env.windowsDir = platform::profile::WindowsDirectory();
  env.systemDir = platform::profile::SystemDirectory();
  return env;
}

std::int16_t ParseScriptNumber(std::string_view text) {
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

std::size_t Cp932Width(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > utf8.size()) len = utf8.size() - i;
    bool single = c < 0x80;
    if (len == 3 && c == 0xEF) {
      // U+FF61..U+FF9F, the half-width katakana, take one byte.
      unsigned cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                    (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      single = cp >= 0xFF61 && cp <= 0xFF9F;
    }
    width += single ? 1 : 2;
    i += len;
  }
  return width;
}

int ParseSetupScript(std::string_view text, const ScriptEnvironment& env, SetupScript& script) {
  BusyScope busy;
  script = SetupScript{};
  script.windowsDir = env.windowsDir;
  script.systemDir = env.systemDir;
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::string utf8 = platform::text::ToUtf8Lenient(text);
  return Parser(env, script).Run(utf8);
}

int ReadSetupScript(std::string_view path) {
  try {
    std::string text;
    text.reserve(kScriptTextLimit + 1);
    if (!platform::fs::ReadFilePrefix(path, kScriptTextLimit, text)) return kReadCannotOpen;
    SetupScript& script = TheSetupScript();
    int result = ParseSetupScript(text, SystemScriptEnvironment(), script);
    if (!script.setupAppName.empty()) CaptionText() = script.setupAppName;
    return result;
  } catch (const std::bad_alloc&) {
    return kReadNoMemory;
  }
}

SetupScript& TheSetupScript() {
  static SetupScript script;
  return script;
}

const std::string& RejectedLine() { return ConstScript().rejectedLine; }

std::string& CaptionText() {
  static std::string caption;
  return caption;
}

void SetScriptBusyPointer(BusyPointer* pointer) { g_busyPointer = pointer; }

void SetScriptDebugOutput(std::function<void(std::string_view)> sink) {
  g_debugOutput = std::move(sink);
}

int FindDisk(const SetupScript& script, int number) {
  for (int i = static_cast<int>(script.disks.size()) - 1; i >= 0; --i) {
    if (script.disks[static_cast<std::size_t>(i)].number == number) return i;
  }
  return -1;
}

int FindDir(const SetupScript& script, int number) {
  for (int i = static_cast<int>(script.dirs.size()) - 1; i >= 0; --i) {
    if (script.dirs[static_cast<std::size_t>(i)].number == number) return i;
  }
  return -1;
}

void ApplyExtensionMapping(const SetupScript& script, std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return;
  std::string_view ext = std::string_view(name).substr(dot + 1);
  if (const ExtensionMapping* m = MappingOf(script, ext)) {
    name.replace(dot + 1, ReplacedLength(ext), Replacement(*m));
  }
}

void ApplyExtensionMapping(std::string& name) { ApplyExtensionMapping(ConstScript(), name); }

std::int32_t QueryScript(int code, int index, std::string& text) {
  if (code == 0) {
    std::string path = text;
    return ReadSetupScript(path);
  }
  return QueryScript(ConstScript(), code, index, text);
}

// Query codes:
//   0 read the script named by `text`
//   1-5 text: setupAppName, appName, defDir, windowsDir, systemDir
//   6 spaceNeeded   7 totalFilesCount   8 patchProfile
//   9 12 16 25 29 33 39 entry counts of disks, dirs, files, program
//     items, extension mappings, profile entries, associations
//   10 disk label   11 disk position by number
//   13 dir subdir   15 dir position by number
//   14 file dirNumber   17 18 file description, diskName
//   19 file directory text (result dirNumber)
//   20 file disk label (result diskNumber)
//   22 dir position of the file whose target name is `text`
//   23 24 groupTitle, groupFile
//   26 27 28 item programName (result 22), title, icon file (result
//     low word 22, high word iconIndex)
//   30 31 packedExt, realExt   32 showDocument
//   34-37 profile key, section, value, profileName
//   40 41 association extension, programName
//   42 43 44 45 46 48 trace switches
std::int32_t QueryScript(const SetupScript& s, int code, int index, std::string& text) {
  auto put = [&text](const std::string& value) {
    text = value;
    return 0;
  };
  switch (code) {
    case 1: return put(s.setupAppName);
    case 2: return put(s.appName);
    case 3: return put(s.defDir);
    case 4: return put(s.windowsDir);
    case 5: return put(s.systemDir);
    case 6: return s.spaceNeeded;
    case 7: return s.totalFilesCount;
    case 8: return s.patchProfile;
    case 9: return static_cast<std::int32_t>(s.disks.size());
    case 10: return PutField(s.disks, index, &DiskEntry::label, text);
    case 11: return FindDisk(s, index);
    case 12: return static_cast<std::int32_t>(s.dirs.size());
    case 13:
      if (index == kWindowsDirNumber || index == kSystemDirNumber) return 0;
      return PutField(s.dirs, index, &DirEntry::subdir, text);
    case 14: {
      const FileEntry* file = At(s.files, index);
      return file ? file->dirNumber : 0;
    }
    case 15: return FindDir(s, index);
    case 16: return static_cast<std::int32_t>(s.files.size());
    case 17:
      return PutField(s.files, index, &FileEntry::description, text);
    case 18:
      return PutField(s.files, index, &FileEntry::diskName, text);
    case 19: {
      const FileEntry* file = At(s.files, index);
      if (!file) return PutField(s.files, index, &FileEntry::diskName, text);
      if (file->dirNumber == kWindowsDirNumber) {
        text = s.windowsDir;
      } else if (file->dirNumber == kSystemDirNumber) {
        text = s.systemDir;
      } else {
        const DirEntry* d = At(s.dirs, FindDir(s, file->dirNumber));
        PutText(text, d ? &d->subdir : nullptr);
      }
      return file->dirNumber;
    }
    case 20: {
      const FileEntry* file = At(s.files, index);
      if (!file) return PutField(s.files, index, &FileEntry::diskName, text);
      const DiskEntry* d = At(s.disks, FindDisk(s, file->diskNumber));
      PutText(text, d ? &d->label : nullptr);
      return file->diskNumber;
    }
    case 22: return DirOfTarget(s, text);
    case 23: return put(s.groupTitle);
    case 24: return put(s.groupFile);
    case 25: return static_cast<std::int32_t>(s.programItems.size());
    case 26: {
      const ProgramItem* item = At(s.programItems, index);
      PutText(text, item ? &item->programName : nullptr);
      return DirOfTarget(s, text);
    }
    case 27:
      return PutField(s.programItems, index, &ProgramItem::title, text);
    case 28: {
      const ProgramItem* item = At(s.programItems, index);
      if (!item) return PutField(s.programItems, index, &ProgramItem::iconFile, text);
      text = item->iconFile.empty() ? item->programName : item->iconFile;
      auto low = static_cast<std::uint16_t>(DirOfTarget(s, text));
      auto high = static_cast<std::uint16_t>(item->iconIndex);
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(high) << 16 | low);
    }
    case 29: return static_cast<std::int32_t>(s.extensionMappings.size());
    case 30:
      return PutField(s.extensionMappings, index, &ExtensionMapping::packedExt, text);
    case 31:
      return PutField(s.extensionMappings, index, &ExtensionMapping::realExt, text);
    case 32: return put(s.showDocument);
    case 33: return static_cast<std::int32_t>(s.profileEntries.size());
    case 34: return PutField(s.profileEntries, index, &ProfileEntry::key, text);
    case 35:
      return PutField(s.profileEntries, index, &ProfileEntry::section, text);
    case 36: return PutField(s.profileEntries, index, &ProfileEntry::value, text);
    case 37:
      return PutField(s.profileEntries, index, &ProfileEntry::profileName, text);
    case 39: return static_cast<std::int32_t>(s.associations.size());
    case 40:
      return PutField(s.associations, index, &Association::extension, text);
    case 41:
      return PutField(s.associations, index, &Association::programName, text);
    case 42:
    case 43: return s.traceGeneric;
    case 44: return s.tracePrepareCopy;
    case 45: return s.traceCopying;
    case 46: return s.traceCopyingDetailed;
    case 48: return s.traceDeCompress;
    default: return 0;
  }
}

}  // namespace setup
