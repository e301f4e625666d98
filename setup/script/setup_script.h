// The installer's setup script: the record that one reading fills, the reader,
// and the coded query through which the rest of the installer reads it.
//
// A script is an INI-like text of sections ("[Application]", "[Disks]",
// "[Dirs]", "[Files]", ...) ending with "[End]". Scripts written on Windows
// (CR LF line ends, Shift-JIS text) and scripts written here (LF or CR LF,
// UTF-8) both read; every text field holds UTF-8 afterwards.
//
// A script that breaks the grammar (an overlong line, a key=value line
// without '=', a comma line short of its fields, a table overfilled, a
// number naming no disk or directory) or that names a path leaving the
// destination or the Windows directory is rejected as a whole:
// ReadSetupScript returns kReadIllegalFormat and RejectedLine() holds the
// offending line, for message 1021.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Results of ReadSetupScript (and of query 0).
enum ReadResult : int {
  kReadOk = 0,
  kReadNoMemory = 1,
  kReadCannotOpen = 2,
  kReadIllegalFormat = 3,  // RejectedLine() names the line
};

// The most bytes of a script file that are read; a longer file is cut.
inline constexpr std::size_t kScriptTextLimit = 26141;
// A line holds at most this many characters (counted in Shift-JIS bytes,
// so a script says the same here as on Windows).
inline constexpr std::size_t kMaxLineWidth = 127;

// Table capacities.
inline constexpr std::size_t kMaxDisks = 10;
inline constexpr std::size_t kMaxDirs = 30;
inline constexpr std::size_t kMaxFiles = 200;
inline constexpr std::size_t kMaxProgramItems = 30;
inline constexpr std::size_t kMaxExtensionMappings = 30;
inline constexpr std::size_t kMaxProfileEntries = 20;
inline constexpr std::size_t kMaxAssociations = 30;

// Directory numbers of a file entry that name the system's directories.
inline constexpr std::int16_t kWindowsDirNumber = -1;
inline constexpr std::int16_t kSystemDirNumber = -2;

struct DiskEntry {
  std::int16_t number = 0;
  std::string label;  // the name printed on the disk's label
};

struct DirEntry {
  std::int16_t number = 0;
  std::string subdir;  // relative to the destination and the source; "." itself
};

struct FileEntry {
  std::string description;  // shown while the file is copied
  std::string diskName;     // file name on the disk, may hold '*' and '?'
  std::int16_t dirNumber = 0;
  std::int16_t diskNumber = 0;
};

struct ProgramItem {
  std::string programName;
  std::string title;
  std::string iconFile;  // empty: the program's own file
  std::int16_t iconIndex = 0;
};

struct ExtensionMapping {
  std::string packedExt;  // such as "EX_"
  std::string realExt;    // such as "EXE"
};

struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;  // may be a macro ("@Name", ...)
  std::string profileName;
  std::int16_t extra = 0;
};

struct Association {
  std::string extension;
  std::string programName;
  std::int16_t dirNumber = 0;  // recorded only
};

// Everything a script says, plus the Windows and system directories.
struct SetupScript {
  std::string setupAppName;
  std::string appName;
  std::string windowsDir;
  std::string systemDir;
  std::string defDir;
  std::uint16_t spaceNeeded = 0;  // KB
  std::int16_t totalFilesCount = 0;
  std::string groupFile;
  std::string groupTitle;
  std::string showDocument;
  std::int16_t patchProfile = 0;

  // "[Trace]" switches.
  std::int16_t traceGeneric = 0;
  std::int16_t tracePrepareCopy = 0;
  std::int16_t traceCopying = 0;
  std::int16_t traceCopyingDetailed = 0;
  std::int16_t traceDeCompress = 0;

  std::vector<DiskEntry> disks;
  std::vector<DirEntry> dirs;
  std::vector<FileEntry> files;
  std::vector<ProgramItem> programItems;
  std::vector<ExtensionMapping> extensionMappings;
  std::vector<ProfileEntry> profileEntries;
  std::vector<Association> associations;

  // When a reading was rejected: the line that broke the grammar.
  std::string rejectedLine;
};

// Where the script's system directories come from.
struct ScriptEnvironment {
  std::string windowsDir;
  std::string systemDir;
  std::string homeDir;  // stands for the drive of the Windows directory
};

// The Windows and system directories of the profile layer and the home
// directory.
ScriptEnvironment SystemScriptEnvironment();

// Parses script text (already cut and without its NUL) into `script`,
// which is reset first. Returns kReadOk or kReadIllegalFormat.
int ParseSetupScript(std::string_view text, const ScriptEnvironment& env,
                     SetupScript& script);

// Reads and parses a script file into the process-wide script.
int ReadSetupScript(std::string_view path);

// The process-wide script that ReadSetupScript fills.
SetupScript& TheSetupScript();

// The line that made the last reading fail with kReadIllegalFormat.
const std::string& RejectedLine();

// The installer's caption buffer: ReadSetupScript puts "SetupAppName" in it.
std::string& CaptionText();

// The single coded read access (codes listed in setup_script.cpp).
// `text` receives a string where the query yields one; queries 0 and 22
// read it as their input.
std::int32_t QueryScript(int code, int index, std::string& text);
std::int32_t QueryScript(const SetupScript& script, int code, int index,
                         std::string& text);

// Rewrites the extension of `name` by the "[File Extensions]" table.
void ApplyExtensionMapping(std::string& name);
void ApplyExtensionMapping(const SetupScript& script, std::string& name);

// Position of the entry whose number is `number`, searched from the last
// entry, so the later of two equal numbers wins; -1 when none matches.
int FindDisk(const SetupScript& script, int number);
int FindDir(const SetupScript& script, int number);

// Reads a script number: an optional '-', then digits, 16-bit wrapping.
std::int16_t ParseScriptNumber(std::string_view text);

// The width of UTF-8 text in Shift-JIS bytes (1 for ASCII and half-width
// katakana, 2 otherwise).
std::size_t Cp932Width(std::string_view utf8);

// Shows and restores the busy pointer while a script is parsed. The
// window layer installs one; without it nothing is shown.
class BusyPointer {
 public:
  virtual ~BusyPointer() = default;
  virtual void Show() = 0;
  virtual void Restore() = 0;
};
void SetScriptBusyPointer(BusyPointer* pointer);

// Where the reader writes its debugging output (by default stderr).
void SetScriptDebugOutput(std::function<void(std::string_view)> sink);

}  // namespace setup
