#include "composer/core/settings/settings.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;
namespace profile = platform::profile;

// Values are read whole up to the longest path the system takes (the
// Windows program's 255-character buffer would cut deep paths here).
constexpr std::size_t kValueBuffer = 4096;
constexpr std::string_view kProcLoad = "LoadDatFile";
constexpr std::string_view kProcSave = "SaveDatFile";

std::string TrimTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class SettingsFile {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  // Read once for all the keys of a load.
  std::string Text(std::string_view section, std::string_view key, std::string_view def) const {
    if (!reader_) reader_.emplace(path_);
    return reader_->GetString(section, key, def, kValueBuffer);
  }
  int16_t Number(std::string_view key, std::string_view def) const {
    return ToInt16(Val(Text("Settings", key, def)));
  }

 private:
  std::string path_;
  mutable std::optional<profile::PrivateProfileReader> reader_;
};

void PlaceWindow(const std::string& window, WindowPlacementView& view) {
  if (window.empty() || GetField(window, 4).empty()) return;
  PixelRect rect{RoundToInt(Val(GetField(window, 1))), RoundToInt(Val(GetField(window, 2))),
                 RoundToInt(Val(GetField(window, 3))), RoundToInt(Val(GetField(window, 4)))};
  view.SetPlacement(ClampPlacement(rect, view.ScreenWidth(), view.ScreenHeight(), view.FrameHeight()));
}

// An existing path as the disk spells it: settings written on a system
// that lower-cased its paths still name the folders they resolve to, and
// are written back that way. Each path is looked up once for both.
bool FindAs(const std::string& path, fs::PathKind kind, std::string& real) {
  return fs::ResolveKind(path, real) == kind;
}

std::string ResetFileIn(const std::string& home) {
  std::string reset;
  return FindAs(JoinPath(home, kResetFileName), fs::PathKind::kFile, reset) ? reset : std::string();
}

int16_t Clamp(int16_t v, int16_t low, int16_t high) { return v < low ? low : (v > high ? high : v); }

// Steps of the load that read the file; an exception leaves for the
// built-in values.
void ReadValues(Settings& s, const SettingsFile& file, WindowPlacementView& window) {
  PlaceWindow(file.Text("Settings", "Window", ""), window);
  const std::string& dir = s.ProgramDirectory;
  s.HomePath = TrimTrailingBlanks(file.Text("Settings", "HomePath", dir));
  s.DataPath = TrimTrailingBlanks(file.Text("Settings", "DataPath", dir));
  s.ModuleInit = TrimTrailingBlanks(file.Text("Settings", "ModuleInit", dir));
  s.DefaultTempo = file.Number("DefaultTempo", "120");
  s.TPQN = file.Number("TPQN", "120");
  s.RepeatPlayFlag = file.Number("RepeatPlayFlag", "0");
  s.SaveDatFlag = file.Number("SaveDatFlag", "1");
  s.UserName = file.Text("User", "Name", "");
  s.UserOrganization = file.Text("User", "Organization", "");
  s.SoundFont = file.Text("Sound", "SoundFont", "");
  s.Audio = file.Text("Sound", "Audio", "");
  s.MidiPort = file.Text("Sound", "MidiPort", "");
  s.AudioPath = TrimTrailingBlanks(file.Text("Settings", "AudioPath", ""));
}

// Each path is looked up once, and spelled as on disk once it is known to
// be there: most paths a load looks at exist in the spelling given or not
// at all.
void ResolvePaths(Settings& s, const Texts& texts, const ErrorReporter& reporter) {
  constexpr fs::PathKind kDir = fs::PathKind::kDirectory;
  const std::string& dir = s.ProgramDirectory;
  std::string real;
  if (s.HomePath.empty()) s.HomePath = dir;
  if (!IsAbsolutePath(s.HomePath)) {
    if (FindAs(JoinPath(dir, s.HomePath), kDir, real) || FindAs(dir, kDir, real))
      s.HomePath = std::move(real);
    else
      s.HomePath = dir;
  } else {
    s.HomePath = FindAs(s.HomePath, kDir, real) ? std::move(real) : dir;
  }

  if (!s.ModuleInit.empty()) {
    // The file named, else one of its name in the home folder, else the
    // home folder's reset file.
    bool found = FindAs(s.ModuleInit, fs::PathKind::kFile, real);
    if (!found) {
      s.ModuleInit = JoinPath(s.HomePath, FileNamePart(s.ModuleInit));
      if (!IsAbsolutePath(s.ModuleInit)) s.ModuleInit = JoinPath(s.HomePath, s.ModuleInit);
      found = FindAs(s.ModuleInit, fs::PathKind::kFile, real);
    } else if (!IsAbsolutePath(s.ModuleInit)) {
      s.ModuleInit = JoinPath(s.HomePath, s.ModuleInit);
      found = FindAs(s.ModuleInit, fs::PathKind::kFile, real);
    }
    s.ModuleInit = found ? std::move(real) : ResetFileIn(s.HomePath);
  }

  bool dataFound = false;
  if (!IsAbsolutePath(s.DataPath))
    dataFound = FindAs(JoinPath(IsAbsolutePath(s.HomePath) ? s.HomePath : dir, s.DataPath), kDir, real);
  if (!dataFound) dataFound = FindAs(s.DataPath, kDir, real);
  if (!dataFound) {
    reporter.ReportError(fs::kErrPathNotFound, s.DataPath + "\n" + texts.MsgDataDirReset, kProcLoad);
  }
  s.DataPath = dataFound ? std::move(real) : fs::Resolve(dir);
}

void ClampValues(Settings& s) {
  s.DefaultTempo = Clamp(s.DefaultTempo, kMinTempo, kMaxTempo);
  switch (s.TPQN) {
    case 48: case 96: case 120: case 240: case 480: break;
    default: s.TPQN = 120;
  }
  s.RepeatPlayFlag = Clamp(s.RepeatPlayFlag, 0, 1);
  s.SaveDatFlag = Clamp(s.SaveDatFlag, 0, 1);
}

void UseBuiltInValues(Settings& s) {
  s.HomePath = s.ProgramDirectory;
  s.DataPath = s.ProgramDirectory;
  s.ModuleInit = ResetFileIn(s.HomePath);
  s.DefaultTempo = 120;
  s.TPQN = 120;
  s.RepeatPlayFlag = 0;
  s.SaveDatFlag = 1;
}

}  // namespace

std::string Settings::SettingsFilePath() const {
  return SettingsFile.empty() ? JoinPath(ProgramDirectory, kSettingsFileName) : SettingsFile;
}

void LoadDatFile(Settings& settings, const Texts& texts, const ErrorReporter& reporter,
                 WindowPlacementView& window, TempoSliderView& tempoSlider) {
  settings.DefaultTempo = 120;
  settings.TPQN = 480;
  settings.SaveDatFlag = 1;
  const std::string path = settings.SettingsFilePath();
  int error = 0;
  if (fs::IsFile(path)) {
    SettingsFile file(path);
    try {
      ReadValues(settings, file, window);
      ResolvePaths(settings, texts, reporter);
      ClampValues(settings);
      tempoSlider.SetTempo(settings.DefaultTempo);
      return;
    } catch (const std::exception& e) {
      error = ErrorNumberOf(e);
    }
  }
  reporter.ReportError(error, texts.MsgNoSettings, kProcLoad);
  UseBuiltInValues(settings);
}

std::vector<platform::profile::ProfileEdit> SettingsEdits(const Settings& settings,
                                                          const WindowPlacementView& window) {
  std::vector<profile::ProfileEdit> edits;
  auto write = [&](std::string_view section, std::string_view key, const std::string& value) {
    edits.push_back(profile::ProfileEdit{std::string(section), std::string(key), value});
  };
  if (settings.SaveDatFlag != 0) {
    if (!window.IsMinimized() && !window.IsMaximized()) {
      PixelRect r = window.Placement();
      write("Settings", "Window",
            std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) +
                " " + std::to_string(r.height));
    }
    write("Settings", "HomePath", settings.HomePath);
    write("Settings", "DataPath", settings.DataPath);
    write("Settings", "DefaultTempo", std::to_string(settings.DefaultTempo));
    write("Settings", "TPQN", std::to_string(settings.TPQN));
    write("Settings", "ModuleInit", settings.ModuleInit);
    write("Settings", "RepeatPlayFlag", std::to_string(settings.RepeatPlayFlag));
    if (!settings.AudioPath.empty()) write("Settings", "AudioPath", settings.AudioPath);
    write("Sound", "SoundFont", settings.SoundFont);
    write("Sound", "Audio", settings.Audio);
    write("Sound", "MidiPort", settings.MidiPort);
  }
  write("Settings", "SaveDatFlag", std::to_string(settings.SaveDatFlag));
  return edits;
}

void SaveDatFile(const Settings& settings, const ErrorReporter& reporter,
                 const WindowPlacementView& window) {
  // All keys go into the file's text at once and the file is replaced once,
  // so an interrupted exit leaves either the old settings or the new ones.
  int error = 0;
  if (!profile::WritePrivateProfileStrings(SettingsEdits(settings, window), settings.SettingsFilePath(), &error))
    reporter.ReportError(error, InParentheses(settings.SettingsFilePath()), kProcSave);
}

namespace {

// Walks the fields of a text once. `hit(k, field)` is called where field k
// is complete, in rising k (a field may be passed over without a call: one
// that runs straight into a double quote); it returns true to stop the
// walk. A walk that is not stopped gives the last field opened, to the end
// of the text (empty when none opened): what stands for every field it did
// not hand over.
//
// Runs of blanks and of other characters are passed over whole, and a
// quoted stretch in one step: only where a run starts or ends can a field
// open or close.
template <typename Hit>
std::string_view WalkFields(std::string_view text, Hit&& hit) {
  constexpr std::size_t npos = std::string_view::npos;
  char previous = ' ';
  int count = 0;
  bool opened = false;
  std::size_t start = 0;
  std::size_t i = 0;
  const std::size_t size = text.size();
  std::size_t nextQuote = text.find('"');
  while (i < size) {
    const char c = text[i];
    if (c == '"') {
      // Opens a field that runs to the next double quote.
      opened = true;
      start = i + 1;
      ++count;
      std::size_t close = text.find('"', i + 1);
      if (close == npos) break;
      if (hit(count, text.substr(start, close - start))) return {};
      nextQuote = text.find('"', close + 1);
      previous = '"';
      i = close + 1;
    } else if (c == ' ') {
      if (previous != ' ' && hit(count, text.substr(start, i - start))) return {};
      while (i < size && text[i] == ' ') ++i;
      previous = ' ';
    } else {
      if (previous == ' ') {
        opened = true;
        start = i;
        ++count;
      }
      // To the next blank or double quote.
      std::size_t blank = text.find(' ', i);
      std::size_t end = std::min(blank == npos ? size : blank, nextQuote == npos ? size : nextQuote);
      previous = text[end - 1];
      i = end;
    }
  }
  return opened ? text.substr(start) : std::string_view();
}

}  // namespace

std::string GetField(std::string_view text, int field) {
  std::string_view found;
  bool got = false;
  std::string_view rest = WalkFields(text, [&](int k, std::string_view value) {
    if (k != field) return false;
    found = value;
    got = true;
    return true;
  });
  return std::string(got ? found : rest);
}

void GetFields(std::string_view text, std::span<std::string_view> fields) {
  // A field handed over points into the text, which is not empty then; a
  // field still without a pointer was passed over.
  for (std::string_view& field : fields) field = {};
  const std::size_t wanted = fields.size();
  std::size_t decided = 0;
  bool passedOver = false;
  std::string_view rest = WalkFields(text, [&](int k, std::string_view value) {
    const auto index = static_cast<std::size_t>(k);
    // A field is handed over at its first end only.
    if (k < 1 || index > wanted || index <= decided) return false;
    if (index > decided + 1) passedOver = true;
    fields[index - 1] = value;
    decided = index;
    return decided == wanted && !passedOver;
  });
  for (std::string_view& field : fields)
    if (field.data() == nullptr) field = rest;
}

PixelRect ClampPlacement(PixelRect r, int screenWidth, int screenHeight, int frameHeight) {
  if (r.top < 0) r.top = 0;
  if (r.top > screenHeight - frameHeight) r.top = screenHeight - frameHeight;
  if (r.height < frameHeight) r.height = frameHeight;
  if (r.height > screenHeight) r.height = screenHeight;
  if (r.width < frameHeight) r.width = frameHeight;
  if (r.width > screenWidth) r.width = screenWidth;
  if (r.left < frameHeight - r.width) r.left = frameHeight - r.width;
  if (r.left > screenWidth - frameHeight) r.left = screenWidth - frameHeight;
  return r;
}

}  // namespace composer::core
