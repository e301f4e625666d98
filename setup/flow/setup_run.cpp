#include "setup/flow/setup_run.h"

#include <QDialog>
#include <QString>

#include "platform/fs/fs.h"
#include "platform/help/winhelp.h"
#include "platform/profile/profile.h"
#include "platform/widgets/message_box.h"
#include "setup/copy/copy_paths.h"
#include "setup/copy/copy_phases.h"
#include "setup/dialogs/busy_pointer.h"
#include "setup/dialogs/destination_dialog.h"
#include "setup/dialogs/initializing_dialog.h"
#include "setup/dialogs/progress_dialog.h"
#include "setup/dialogs/setup_dialog.h"
#include "setup/dialogs/setup_message.h"
#include "setup/edits/profile_edits.h"
#include "setup/edits/start_document.h"
#include "setup/flow/instance_lock.h"
#include "setup/texts/setup_texts.h"

namespace setup {

using platform::widgets::kMbIconInformation;
using platform::widgets::kMbIconStop;
using platform::widgets::kMbTaskModal;

namespace {

constexpr int kJapanCountryCode = 81;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// An empty result stands for a position that names no entry of `dirs`, such as -1 or one past the
// end.
std::optional<std::string> SubdirOfDirPosition(const SetupScript& script, std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= script.dirs.size()) return std::nullopt;
  return script.dirs[static_cast<std::size_t>(position)].subdir;
}

// Undoes what the start of the run set up, however the run ends.
class RunScope {
 public:
  RunScope(const std::string& helpPath, bool japanese, const std::string& viewer) {
    InstallSetupHelpKeyFilter();
    const platform::help::HelpOptions help{japanese ? "ja" : "en", viewer};
    SetSetupHelpOpener([helpPath, help](QWidget*) {
      platform::help::WinHelp(helpPath, platform::help::kHelpIndex, 0, help);
    });
  }
  ~RunScope() {
    SetSetupHelpOpener(nullptr);
    RemoveSetupHelpKeyFilter();
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

// Message 1001, 1002 or 1021 for a script that cannot be read.
void ReportScriptFailure(int result, const std::string& path) {
  constexpr unsigned kStyle = kMbIconStop | kMbTaskModal;
  switch (result) {
    case kReadNoMemory: ShowSetupMessage(nullptr, kMsgScriptNoMemory, std::nullopt, kStyle); break;
    case kReadCannotOpen:
      ShowSetupMessage(nullptr, kMsgScriptNotFound, std::nullopt, kStyle, {path});
      break;
    default:
      ShowSetupMessage(nullptr, kMsgIllegalScript, std::nullopt, kStyle, {RejectedLine()});
      break;
  }
}

}  // namespace

bool JapaneseFromWinIni() {
  // The default equals the tested code, so a missing iCountry counts as Japan; "1" or "49" gives
  // English.
  return platform::profile::GetProfileInt("intl", "iCountry", kJapanCountryCode) ==
         kJapanCountryCode;
}

group::ProgramGroup GroupFromScript(const SetupScript& script, const std::string& installDir) {
  group::ProgramGroup g;
  g.groupTitle = script.groupTitle;
  g.groupFile = script.groupFile;
  for (std::size_t i = 0; i < script.programItems.size(); ++i) {
    const ProgramItem& item = script.programItems[i];
    std::string text;
    std::int32_t programDir = QueryScript(script, 26, static_cast<int>(i), text);
    std::int32_t icon = QueryScript(script, 28, static_cast<int>(i), text);
    // Only the low 16 bits hold the icon's directory, as a signed number: 0xFFFF becomes -1, for
    // which SubdirOfDirPosition gives no directory.
    auto iconDir = static_cast<std::int16_t>(icon & 0xFFFF);
    group::ItemPaths paths =
        group::BuildItemPaths(installDir, item.programName, SubdirOfDirPosition(script, programDir),
                              item.iconFile, SubdirOfDirPosition(script, iconDir));
    g.items.push_back({paths.commandLine, item.title, paths.iconPath, item.iconIndex});
  }
  return g;
}

RunEnd RunSetup(const RunOptions& options) {
  InstanceLock lock;
  if (!lock.Acquire()) return RunEnd::kAlreadyRunning;

  InstallState state;
  state.japanese = JapaneseFromWinIni();
  state.resourceBase = state.japanese ? kJapaneseResourceBase : kEnglishResourceBase;
  SetResourceBase(state.resourceBase);
  state.helpFile = state.japanese ? "setup.hlp" : "setupe.hlp";
  state.programDir =
      options.programDir.empty() ? platform::fs::ExecutableDirectory() : options.programDir;
  state.sourceDir = state.programDir;
  CaptionText().clear();

  const std::string viewer = options.helpViewer.empty()
                                 ? platform::fs::PathIn(state.programDir, "winhelp")
                                 : options.helpViewer;
  RunScope scope(JoinPath(state.programDir, state.helpFile), state.japanese, viewer);
  auto report = [&options, &state](RunEnd end) {
    if (options.finalState) *options.finalState = state;
    return end;
  };

  // The script, read while the initializing dialog is up.
  const SetupScript& script = TheSetupScript();
  {
    InitializingDialog initializing(state.japanese);
    initializing.show();
    PumpMessages();
    UseWaitPointerWhileReading();
    const std::string path =
        JoinPath(state.sourceDir, state.japanese ? "SETUP.INF" : "SETUPE.INF");
    int result = ReadSetupScript(path);
    if (result != kReadOk) {
      ReportScriptFailure(result, path);
      return report(RunEnd::kScriptFailed);
    }
  }
  state.caption = CaptionText();
  const std::optional<std::string> caption = state.caption;
  const std::uint16_t spaceNeeded = script.spaceNeeded;

  ProgressDialog progress(state.japanese, Q(script.setupAppName));
  while (true) {
    DestinationDialog destination(
        state.japanese, Q(script.setupAppName),
        {Q(script.defDir), Q(CaptionText()), Q(state.userName), Q(state.userOrganization)});
    if (destination.exec() != QDialog::Accepted) return report(RunEnd::kCancelled);
    state.installDir = destination.installDir().toStdString();
    if (!state.japanese) {
      state.userName = destination.userName().toStdString();
      state.userOrganization = destination.userOrganization().toStdString();
    }

    // The space on the file system that will hold the destination.
    std::optional<std::uint64_t> free =
        options.freeSpace ? options.freeSpace(state.installDir)
                          : platform::fs::FreeSpace(state.installDir);
    if (free && *free / 1024 < spaceNeeded) {
      // Where Windows names the drive: the file system's mount point.
      std::string drive = platform::fs::MountPoint(state.installDir);
      if (drive.empty()) drive = state.installDir;
      ShowSetupMessage(nullptr, kMsgNotEnoughSpace, caption, kMbIconInformation | kMbTaskModal,
                       {drive, static_cast<long long>(*free / 1024),
                        static_cast<long long>(spaceNeeded)});
      continue;
    }

    progress.ShowForPhase();
    int made = CreateDirectories(progress, script, state);
    progress.hide();
    if (made) break;
  }

  ChangeDirectory(state.installDir);
  progress.ShowForPhase();
  int copied = CopyFiles(progress, script, state);
  progress.hide();
  if (!copied) {
    ShowSetupMessage(nullptr, kMsgInstallCancelled, caption, kMbIconInformation | kMbTaskModal);
    return report(RunEnd::kCopyCancelled);
  }

  RegisterAssociations(script, state);
  WriteProfileEntries(script, state);
  PatchSystemIni(script);
  group::Options groupOptions;
  groupOptions.serverProgram = options.progmanProgram;
  if (groupOptions.serverProgram.empty()) {
    // The Program Manager just installed, when the script installs one: the
    // menu entries it makes then start the installed programs (its help
    // viewer among them), not the ones on the first diskette.
    std::string installed = platform::fs::PathIn(state.installDir, "progman");
    if (platform::fs::IsFile(installed)) groupOptions.serverProgram = installed;
  }
  groupOptions.startedServer = options.startedProgman;
  int built = group::BuildProgramGroup(GroupFromScript(script, state.installDir), groupOptions);
  ShowSetupMessage(nullptr, group::ClosingMessage(built), caption,
                   kMbIconInformation | kMbTaskModal);

  pid_t document = StartShowDocument(script, state);
  if (options.startedDocument) *options.startedDocument = document;
  return report(RunEnd::kInstalled);
}

}  // namespace setup
