#include "composer/core/settings/program_places.h"


#include <cstdlib>
#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/settings/settings.h"
#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;
namespace profile = platform::profile;

constexpr std::size_t kValueBuffer = 4096;

bool CanWrite(std::string_view dir) { return fs::CanWriteInto(dir); }

std::string UserSettingsFile() { return JoinPath(JoinPath(fs::XdgConfigHome(), "quavlet"), kSettingsFileName); }

// A relative setting of the shipped file, taken from the program
// directory; an absolute or empty one stays.
std::string InProgramDirectory(std::string_view programDirectory, std::string value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  if (value.empty() || IsAbsolutePath(fs::ToNative(value))) return value;
  return JoinPath(programDirectory, fs::ToNative(value));
}

// The user's settings file from the shipped one: every line and comment of
// it kept, the three paths made to work from the user's home.
void SeedUserSettings(std::string_view programDirectory, const std::string& target) {
  std::string shipped = JoinPath(programDirectory, kSettingsFileName);
  std::string text;
  if (!fs::ReadFile(shipped, text)) return;
  if (!fs::MakeDirectories(fs::FolderOf(target), fs::Target::kAsGiven)) return;
  std::string data = profile::GetPrivateProfileString("Settings", "DataPath", "", kValueBuffer, shipped);
  std::string reset = profile::GetPrivateProfileString("Settings", "ModuleInit", "", kValueBuffer, shipped);
  std::string seeded = target + ".seed";
  if (!fs::WriteFileAtomic(seeded, text, fs::Target::kAsGiven)) return;
  bool ok = profile::WritePrivateProfileString("Settings", "HomePath", SongsFolder(), seeded) &&
            profile::WritePrivateProfileString("Settings", "DataPath",
                                               InProgramDirectory(programDirectory, data.empty() ? "." : data),
                                               seeded) &&
            profile::WritePrivateProfileString("Settings", "ModuleInit",
                                               InProgramDirectory(programDirectory, reset), seeded);
  // The settings appear whole or not at all.
  if (!ok || !fs::RenameFile(seeded, target)) fs::RemoveFile(seeded);
}

// The songs folder with its document folder; the demo songs are copied
// into the document folder when it is made here.
void MakeSongsFolder(std::string_view programDirectory, const std::string& home) {
  std::string documents = JoinPath(home, kDocumentFolderName);
  if (fs::IsDirectory(documents)) return;
  if (!fs::MakeDirectories(documents, fs::Target::kAsGiven)) return;
  std::string demos = JoinPath(programDirectory, kDocumentFolderName);
  for (const fs::DirEntry& e : fs::ListDirectory(demos, "*.qvl"))
    if (!e.isDirectory) fs::CopyFile(JoinPath(demos, e.name), JoinPath(documents, e.name));
}

}  // namespace

std::string FindProgramDirectory() {
  std::string dir = fs::ExecutableDirectory();
  if (!fs::IsDirectory(dir)) dir = fs::CurrentDirectory();
  return dir;
}

bool IsInstalledProgramDirectory(std::string_view programDirectory) {
  return fs::IsFile(JoinPath(programDirectory, kInstalledMarker)) || !CanWrite(programDirectory);
}

std::string SongsFolder() { return JoinPath(fs::XdgMusicDir(), kSongsFolderName); }

void UseProgramDirectory(Settings& settings, std::string_view programDirectory) {
  settings.ProgramDirectory = std::string(programDirectory);
  settings.SettingsFile.clear();
  settings.WorkDirectory.clear();
  settings.Installed = IsInstalledProgramDirectory(programDirectory);
  if (!settings.Installed) return;
  settings.SettingsFile = UserSettingsFile();
  if (!fs::Exists(settings.SettingsFile)) SeedUserSettings(programDirectory, settings.SettingsFile);
  std::string home =
      profile::GetPrivateProfileString("Settings", "HomePath", "", kValueBuffer, settings.SettingsFile);
  while (!home.empty() && home.back() == ' ') home.pop_back();
  // Compared ignoring case: settings written by older composers hold their
  // paths in lower case.
  if (platform::text::EqualsIgnoringAsciiCase(home, SongsFolder())) MakeSongsFolder(programDirectory, SongsFolder());
}

bool MakeWorkDirectory(Settings& settings) {
  if (!settings.Installed) return false;
  if (settings.WorkFolder && fs::IsDirectory(settings.WorkFolder->path())) return true;
  std::string base = fs::XdgRuntimeDir();
  if (base.empty() || !fs::IsDirectory(base)) {
    base = fs::XdgCacheHome();
    if (!fs::MakeDirectories(base, fs::Target::kAsGiven)) return false;
  }
  // Owner-only, one per running composer.
  auto folder = std::make_shared<fs::PrivateFolder>();
  if (!folder->Make(base)) return false;
  settings.WorkDirectory = folder->path();
  settings.WorkFolder = std::move(folder);
  return true;
}

std::string WorkFileDirectory(const Settings& settings) {
  return settings.WorkDirectory.empty() ? settings.HomePath : settings.WorkDirectory;
}

void RemoveWorkDirectory(Settings& settings) {
  if (settings.WorkFolder) settings.WorkFolder->Remove();
  settings.WorkFolder.reset();
}

std::string ScratchFolderBase() {
  const char* tmp = ::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

std::string ShippedFile(const Settings& settings, std::string_view name) {
  std::string inHome = JoinPath(settings.HomePath, name);
  if (fs::IsFile(inHome)) return inHome;
  std::string shipped = JoinPath(settings.ProgramDirectory, name);
  return fs::IsFile(shipped) ? shipped : inHome;
}

std::string ResolveDocumentPath(const Settings& settings, const std::string& path) {
  if (IsAbsolutePath(path)) return path;
  for (const std::string* base : {&settings.HomePath, &settings.ProgramDirectory}) {
    if (base->empty()) continue;
    std::string joined = JoinPath(*base, path);
    if (fs::IsDirectory(ParentPath(joined))) return joined;
  }
  return path;
}

}  // namespace composer::core
