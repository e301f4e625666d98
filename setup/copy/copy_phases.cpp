#include "setup/copy/copy_phases.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/widgets/message_box.h"
#include "setup/copy/copy_file.h"
#include "setup/copy/copy_paths.h"
#include "setup/checksums/expanded_sums.h"
#include "setup/dialogs/destination_dialog.h"
#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/progress_dialog.h"
#include "setup/dialogs/setup_message.h"
#include "setup/texts/setup_texts.h"

namespace setup {

using platform::widgets::kIdRetry;
using platform::widgets::kIdYes;
using platform::widgets::kMbIconInformation;
using platform::widgets::kMbIconQuestion;
using platform::widgets::kMbIconStop;
using platform::widgets::kMbRetryCancel;
using platform::widgets::kMbYesNo;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A '*' alone makes a pattern; a name with '?' is treated as a single file.
bool IsPattern(std::string_view name) { return name.find('*') != std::string_view::npos; }

// The files a pattern source path matches, in the order of the search.
std::vector<std::string> SearchFiles(const std::string& sourcePattern) {
  std::vector<std::string> names;
  for (const platform::fs::DirEntry& e :
       platform::fs::ListDirectory(platform::fs::FolderOf(sourcePattern),
                                   platform::fs::EntryName(sourcePattern))) {
    if (!e.isDirectory) names.push_back(e.name);
  }
  return names;
}

// Makes a directory current, creating it (one level) when it is not there.
bool EnterOrCreate(const std::string& path) {
  if (ChangeDirectory(path)) return true;
  return platform::fs::MakeDirectory(path, platform::fs::Target::kAsFound) && ChangeDirectory(path);
}

// The destination the user typed, made current: it and each missing
// parent are created exactly as written, never matched to a folder whose
// name differs in case (on Linux that is another folder).
bool EnterOrCreateDestination(const std::string& path) {
  return platform::fs::MakeDirectories(path, platform::fs::Target::kAsGiven) &&
         platform::fs::SetCurrentDirectory(path);
}

// The copy phase of one run: the position in the steps.
class CopyRun {
 public:
  CopyRun(ProgressDialog& dialog, const SetupScript& script, InstallState& state)
      : dialog_(dialog), script_(script), state_(state), caption_(state.caption) {
    // The first disk's list of what each file expands to; disks without
    // one install unchecked.
    std::string text;
    if (platform::fs::ReadFilePrefix(JoinPath(state.programDir, std::string(kExpandedSumsFile)), 1 << 22, text))
      sums_ = ExpandedSums::Parse(text);
  }

  int Run() {
    dialog_.SetFieldText(ProgressDialog::kPhaseText, Q(LoadSetupString(kTextPreparing)));
    dialog_.SetPosition(0, false);
    // The range is counted before the first copy, with the source directory of that moment. A
    // pattern for a disk not yet inserted counts as 1, so the position may later pass the range.
    dialog_.SetRange(static_cast<std::uint16_t>(CountCopySteps(
                         script_, state_, static_cast<int>(script_.files.size()))),
                     true);
    dialog_.SetFieldText(ProgressDialog::kPhaseText, Q(LoadSetupString(kTextCopyingFiles)));
    for (std::size_t i = 0; i < script_.files.size(); ++i) {
      if (!CopyEntry(script_.files[i])) return 0;
    }
    return 1;
  }

 private:
  // The two fields are separate because a failed outcome alone does not end the phase: CopyEntry
  // goes round again unless ended is set.
  struct Attempt {
    int outcome = kCopied;
    bool ended = false;  // the user confirmed a cancel
  };

  // One file entry, attempted until it is copied or the phase ends.
  bool CopyEntry(const FileEntry& entry) {
    std::string target = entry.diskName;
    ApplyExtensionMapping(script_, target);
    std::string dirText;
    std::string label;
    DirectoryAndLabel(entry, dirText, label);
    while (true) {
      PumpMessages();
      if (dialog_.CancelRequested()) return false;
      // Built anew each time: the disk prompt may have changed the source.
      const std::string sourceDir = SourceDirOf(state_, entry, dirText);
      const std::string destinationDir = DestinationDirOf(state_, entry, dirText);
      // The Windows and system directories are made on first use.
      if (entry.dirNumber < 0) platform::fs::MakeDirectories(destinationDir, platform::fs::Target::kAsFound);
      Attempt attempt = IsPattern(entry.diskName)
                            ? CopyGroup(entry, JoinPath(sourceDir, entry.diskName), destinationDir,
                                        dirText, label)
                            : CopySingle(entry, JoinPath(sourceDir, entry.diskName),
                                         JoinPath(destinationDir, target), ExpectedSum(entry, dirText, target),
                                         target, label);
      if (attempt.ended) return false;
      if (attempt.outcome == kCopied) return true;
    }
  }

  void DirectoryAndLabel(const FileEntry& entry, std::string& dirText, std::string& label) const {
    if (entry.dirNumber == kWindowsDirNumber) {
      dirText = script_.windowsDir;
    } else if (entry.dirNumber == kSystemDirNumber) {
      dirText = script_.systemDir;
    } else {
      int dir = FindDir(script_, entry.dirNumber);
      // A dir number that is not in the table means the top of the source and of the destination;
      // an unknown disk number below gives an empty label.
      dirText = dir >= 0 ? script_.dirs[static_cast<std::size_t>(dir)].subdir : ".";
    }
    int disk = FindDisk(script_, entry.diskNumber);
    label = disk >= 0 ? script_.disks[static_cast<std::size_t>(disk)].label : std::string();
  }

  void ShowFile(const FileEntry& entry, const std::string& name) {
    dialog_.SetFieldText(ProgressDialog::kPhaseText, Q(LoadSetupString(kTextCopyingFiles)));
    dialog_.SetFieldText(ProgressDialog::kItemText, Q(entry.description));
    dialog_.SetFieldText(ProgressDialog::kFileText, Q(name));
  }

  // Message 1005; true when the user confirms the cancel.
  bool ConfirmCancel(QWidget* owner) {
    return ShowSetupMessage(owner, kMsgCancelQuestion, caption_, kMbIconQuestion | kMbYesNo) ==
           kIdYes;
  }

  // What the first disk lists for the file an entry installs as `target`
  // (files for the Windows and system folders are not listed).
  const std::string* ExpectedSum(const FileEntry& entry, const std::string& dirText,
                                 const std::string& target) const {
    if (!sums_ || entry.dirNumber < 0) return nullptr;
    return sums_->Find(ExpandedSumKey(dirText, target));
  }

  // One attempt of one file: copy, handle the outcome, count the step.
  Attempt CopyOne(const std::string& source, const std::string& destination, const std::string* expected,
                  const std::string& label) {
    Attempt attempt;
    attempt.outcome = CopyAndExpand(source, destination, expected);
    int answer = HandleCopyOutcome(dialog_, attempt.outcome, label, source, state_);
    if (answer == kAnswerCancel) {
      if (ConfirmCancel(nullptr)) {
        attempt.ended = true;
        return attempt;
      }
      answer = kAnswerNo;
    }
    // A confirmed disk prompt is no step: the file is tried again.
    if (!(answer == kAnswerContinue && attempt.outcome == kCopySourceMissing)) Advance();
    return attempt;
  }

  Attempt CopySingle(const FileEntry& entry, const std::string& source,
                     const std::string& destination, const std::string* expected,
                     const std::string& target, const std::string& label) {
    ShowFile(entry, target);
    return CopyOne(source, destination, expected, label);
  }

  Attempt CopyGroup(const FileEntry& entry, const std::string& sourcePattern,
                    const std::string& destinationDir, const std::string& dirText,
                    const std::string& label) {
    Attempt attempt;
    std::vector<std::string> found = SearchFiles(sourcePattern);
    if (found.empty()) {
      attempt.outcome = kCopySourceMissing;
      int answer = HandleCopyOutcome(dialog_, kCopySourceMissing, label, sourcePattern, state_);
      if (answer == kAnswerCancel && ConfirmCancel(&dialog_)) attempt.ended = true;
      return attempt;
    }
    const std::string sourceDir = platform::fs::FolderOf(sourcePattern);
    for (std::size_t i = 0; i < found.size(); ++i) {
      std::string mapped = found[i];
      ApplyExtensionMapping(script_, mapped);
      ShowFile(entry, mapped);
      attempt = CopyOne(JoinPath(sourceDir, found[i]), JoinPath(destinationDir, mapped),
                        ExpectedSum(entry, dirText, mapped), label);
      if (attempt.ended || i + 1 == found.size()) return attempt;
      PumpMessages();
      if (dialog_.CancelRequested()) {
        attempt.ended = true;
        return attempt;
      }
    }
    return attempt;
  }

  void Advance() {
    // The position is not held to the range: retries can push it beyond, such as 4 steps in a
    // range of 2.
    dialog_.SetPosition(static_cast<std::uint16_t>(stepsDone_ + 1), true);
    ++stepsDone_;
  }

  ProgressDialog& dialog_;
  const SetupScript& script_;
  InstallState& state_;
  std::optional<std::string> caption_;
  std::optional<ExpandedSums> sums_;
  int stepsDone_ = 0;
};

}  // namespace

void PumpMessages() {
  // Handlers run inside this call, so a click on Cancel can change the dialog's state before it
  // returns.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int CreateDirectories(ProgressDialog& dialog, const SetupScript& script, InstallState& state) {
  const std::optional<std::string> caption = state.caption;
  // Returns 0 so that a failing step can show the message and leave the phase in one statement.
  auto cannotCreate = [&caption](const std::string& path) {
    ShowSetupMessage(nullptr, kMsgCannotCreateDir, caption, kMbIconStop, {path});
    return 0;
  };
  dialog.SetFieldText(ProgressDialog::kPhaseText, Q(LoadSetupString(kTextCreatingDirs)));
  dialog.SetFieldText(ProgressDialog::kItemText, Q(state.installDir));
  const std::size_t n = script.dirs.size();
  dialog.SetPosition(0, false);
  // The destination itself is the first step. With 3 dir entries the range is 4: position 1 after
  // the destination, then 2, 3 and 4.
  dialog.SetRange(static_cast<std::uint16_t>(n + 1), false);
  if (!EnterOrCreateDestination(state.installDir)) return cannotCreate(state.installDir);
  dialog.SetPosition(1, true);
  for (std::size_t i = 0; i < n; ++i) {
    PumpMessages();
    if (dialog.CancelRequested()) return 0;
    // Each path starts from installDir, not from the directory entered last. A relative installDir
    // would name another place once the current directory has changed.
    std::string path = JoinPath(state.installDir, script.dirs[i].subdir);
    dialog.SetFieldText(ProgressDialog::kItemText, Q(path));
    if (!EnterOrCreate(path)) return cannotCreate(path);
    dialog.SetPosition(static_cast<std::uint16_t>(i + 2), true);
  }
  return 1;
}

int CountCopySteps(const SetupScript& script, const InstallState& state, int fileCount) {
  // The script's own count wins without a look at the disk, even where a pattern matches more
  // files.
  if (script.totalFilesCount != 0) return script.totalFilesCount;
  int total = 0;
  for (int i = 0; i < fileCount && i < static_cast<int>(script.files.size()); ++i) {
    const FileEntry& entry = script.files[static_cast<std::size_t>(i)];
    if (!IsPattern(entry.diskName)) {
      ++total;
      continue;
    }
    // The same choice of directory as in CopyRun::DirectoryAndLabel; the two must change together,
    // or the count searches another place than the copy.
    std::string dirText;
    if (entry.dirNumber < 0) {
      dirText = entry.dirNumber == kWindowsDirNumber ? script.windowsDir : script.systemDir;
    } else {
      int dir = FindDir(script, entry.dirNumber);
      dirText = dir >= 0 ? script.dirs[static_cast<std::size_t>(dir)].subdir : ".";
    }
    std::size_t found =
        SearchFiles(JoinPath(SourceDirOf(state, entry, dirText), entry.diskName)).size();
    total += found > 0 ? static_cast<int>(found) : 1;
  }
  return total;
}

int HandleCopyOutcome(ProgressDialog& dialog, int outcome, const std::string& diskLabel,
                      const std::string& source, InstallState& state) {
  const std::optional<std::string> caption = state.caption;
  // Any reply other than Retry counts as Cancel, and the caller then asks whether to end.
  auto retryOrCancel = [&](int message, std::initializer_list<platform::text::Arg> args) {
    return ShowSetupMessage(&dialog, message, caption, kMbIconInformation | kMbRetryCancel,
                            args) == kIdRetry
               ? kAnswerRetry
               : kAnswerCancel;
  };
  switch (outcome) {
    case kCopyNoMemory: return retryOrCancel(kMsgExpandNoMemory, {});
    case kCopyCannotCreate: return retryOrCancel(kMsgCannotCreateFile, {});
    case kCopyDamaged:
      // Named as the user would write it: "disk1/./A.EX_" is "disk1/A.EX_".
      return retryOrCancel(kMsgFileDamaged,
                           {std::filesystem::path(source).lexically_normal().string()});
    case kCopySourceMissing: {
      InsertDiskDialog prompt(state.japanese, Q(state.caption), QuotedDiskLabel(Q(diskLabel)),
                              Q(state.sourceDir), &dialog);
      if (prompt.exec() != 1) return kAnswerCancel;
      // The new directory holds for all later entries with a dir number of 0 or more; those with a
      // negative one keep reading from programDir.
      state.sourceDir = FullyQualifiedPath(prompt.sourceDir()).toStdString();
      return kAnswerContinue;
    }
    default: return kAnswerContinue;
  }
}

int CopyFiles(ProgressDialog& dialog, const SetupScript& script, InstallState& state) {
  return CopyRun(dialog, script, state).Run();
}

}  // namespace setup
