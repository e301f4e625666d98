// The directory and copy phases on real files in scratch directories, with
// the real progress dialog and disk prompt answered by the test.
#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/widgets/message_box.h"
#include "setup/checksums/expanded_sums.h"
#include "setup/copy/copy_file.h"
#include "setup/copy/copy_paths.h"
#include "setup/copy/copy_phases.h"
#include "setup/dialogs/dialog_answering.h"
#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/testing/recorded_boxes.h"
#include "setup/dialogs/progress_dialog.h"
#include "setup/texts/setup_texts.h"

using namespace setup;
using namespace platform::widgets;
namespace stdfs = std::filesystem;

namespace {

// An old fixed date, so a copy that got the time of copying instead cannot match it.
constexpr std::time_t kDiskDate = 760000000;  // 1994-01-31

using Boxes = setup::testing::RecordedBoxes;

// The expected texts are looked up by number, so they follow the resource base that init() sets.
QString Text(int id) { return QString::fromStdString(LoadSetupString(id)); }
QString Text(int id, const std::string& arg) {
  return QString::fromStdString(FormatSetupString(id, {arg}));
}

void Write(const std::string& path, const std::string& data, std::time_t when = kDiskDate) {
  stdfs::create_directories(stdfs::path(path).parent_path());
  // A failing QVERIFY marks the test as failed but returns from this helper alone; the calling
  // test runs on.
  QVERIFY(platform::fs::WriteFile(path, data));
  QVERIFY(platform::fs::SetModificationTime(path, when));
}

std::string Read(const std::string& path) {
  std::string out;
  // The result of the read is not checked: a file that cannot be read shows up as a mismatch where
  // the caller compares.
  platform::fs::ReadFile(path, out);
  return out;
}

// Long enough for mscompress, which mangles very short inputs.
std::string Content(const std::string& name) {
  std::string s;
  for (int i = 0; i < 200; ++i) s += name + " line " + std::to_string(i) + "\r\n";
  return s;
}

// Compresses `path` to `packed` with mscompress, keeping the date.
void Compress(const std::string& path, const std::string& packed) {
  // The path is put in single quotes for the shell, so it may hold spaces but no single quote.
  std::string cmd = "mscompress '" + path + "'";
  QCOMPARE(std::system(cmd.c_str()), 0);
  // The packed file appears beside the original with "_" added to its name. It is moved to the
  // wanted name and the original removed, so the disk holds the compressed file and a copy cannot
  // come from the plain one.
  stdfs::rename(path + "_", packed);
  stdfs::remove(path);
  QVERIFY(platform::fs::SetModificationTime(packed, kDiskDate));
}

// The answer to the disk prompt: OK after typing `dir` (unchanged when empty).
std::function<void(QWidget*)> DiskPrompt(QString dir, QString* seenLabel = nullptr,
                                         QString* seenSource = nullptr) {
  // The lambda runs later, when the prompt is open, so the strings behind the two pointers must
  // still exist then. They are filled before `dir` is typed and show what the prompt offered by
  // itself.
  return [dir, seenLabel, seenSource](QWidget* w) {
    auto* prompt = qobject_cast<InsertDiskDialog*>(w);
    QVERIFY(prompt);
    if (seenLabel) *seenLabel = prompt->ControlText(InsertDiskDialog::kDiskLabel);
    if (seenSource) *seenSource = prompt->ControlText(InsertDiskDialog::kSourceEdit);
    if (!dir.isEmpty()) static_cast<QLineEdit*>(prompt->Control(InsertDiskDialog::kSourceEdit))->setText(dir);
    static_cast<QPushButton*>(prompt->Control(InsertDiskDialog::kOkButton))->click();
  };
}

// Answers the disk prompt with Cancel, which leaves the source directory as it was and leads to
// the cancel question.
std::function<void(QWidget*)> DiskPromptCancel() {
  return [](QWidget* w) {
    static_cast<QPushButton*>(static_cast<InsertDiskDialog*>(w)->Control(InsertDiskDialog::kCancelButton))
        ->click();
  };
}

}  // namespace

class CopyTest : public QObject {
  Q_OBJECT

  QTemporaryDir* tmp_ = nullptr;
  // All of them lie below root_, so nothing outside the temporary directory is written.
  std::string root_, disk1_, disk2_, dest_, windows_;
  InstallState state_;
  SetupScript script_;
  ProgressDialog* dialog_ = nullptr;

  void Script(const std::string& body) {
    // The body follows the [Application] lines directly, so a setting at its start, such as
    // TotalFilesCount=3, belongs to that section.
    std::string text = "[Application]\nSetupAppName=Test Setup\n" + body + "\n[End]\n";
    QCOMPARE(ParseSetupScript(text, {windows_, windows_ + "/system", root_}, script_),
             int(kReadOk));
  }

 private slots:
  // Qt Test calls this before each test function. The folders dest_ and windows_ are named but not
  // made, as making them is part of what the tests check.
  void init() {
    SetResourceBase(kEnglishResourceBase);
    tmp_ = new QTemporaryDir;
    root_ = tmp_->path().toStdString();
    disk1_ = root_ + "/disk1";
    disk2_ = root_ + "/disk2";
    dest_ = root_ + "/dest";
    windows_ = root_ + "/windows";
    stdfs::create_directories(disk1_);
    stdfs::create_directories(disk2_);
    state_ = InstallState{};
    state_.japanese = false;
    state_.resourceBase = kEnglishResourceBase;
    // Both start at the first disk. The disk prompt moves sourceDir alone, and the tests with two
    // disks depend on that difference.
    state_.programDir = disk1_;
    state_.sourceDir = disk1_;
    state_.installDir = dest_;
    state_.caption = "Test Setup";
    dialog_ = new ProgressDialog(false, QStringLiteral("Test Setup"));
    dialog_->show();
  }
  void cleanup() {
    // The directory phase leaves the process inside the temporary tree, so it moves to the root
    // before the tree is deleted.
    delete dialog_;
    ::chdir("/");
    delete tmp_;
  }

  // Each row copies one file from disk 1 and names the expected outcome; the loop then checks
  // content, executable mark and date of a copy that worked, and that a failed one left nothing.
  void copyAndExpandTable() {
    const std::string text = Content("PLAYER");
    Write(disk1_ + "/PLAYER.EXE", text);
    Compress(disk1_ + "/PLAYER.EXE", disk1_ + "/PLAYER.EX_");
    Write(disk1_ + "/README.TXT", text);
    // A folder with the destination's name cannot be replaced by a file, whatever rights the user
    // has.
    stdfs::create_directories(dest_ + "/blocked.txt");
    // A truncated compressed file is no good source.
    std::string packed = Read(disk1_ + "/PLAYER.EX_");
    // The first half keeps the start of the compressed file, so it opens as a source and fails
    // only during the expansion, which gives damaged and not missing.
    Write(disk1_ + "/BROKEN.EX_", packed.substr(0, packed.size() / 2));
    struct Case {
      const char* source;
      const char* destination;
      int outcome;
    } cases[] = {
        {"PLAYER.EX_", "PLAYER.EXE", kCopied},
        {"player.ex_", "Lower.exe", kCopied},  // names match ignoring case
        {"README.TXT", "README.TXT", kCopied},
        {"MISSING.TXT", "MISSING.TXT", kCopySourceMissing},
        {"README.TXT", "blocked.txt", kCopyCannotCreate},
        {"README.TXT", "nodir/README.TXT", kCopyCannotCreate},
        {"BROKEN.EX_", "BROKEN.EXE", kCopyDamaged},  // there, but cannot be expanded
        {"SCRIPT.EX_", "SCRIPT.EXE", kCopied},
    };
    // The "#!" at the start is what makes this file a program once expanded. The compressed file
    // on the disk has no executable mark, so the copy has to find it in the content.
    const std::string script = "#!/bin/sh\n" + text;
    Write(disk1_ + "/SCRIPT.EXE", script);
    Compress(disk1_ + "/SCRIPT.EXE", disk1_ + "/SCRIPT.EX_");
    stdfs::create_directories(dest_);
    for (const Case& c : cases) {
      const std::string out = dest_ + "/" + c.destination;
      QCOMPARE(CopyAndExpand(disk1_ + "/" + c.source, out), c.outcome);
      const bool isScript = std::string(c.source) == "SCRIPT.EX_";
      if (c.outcome == kCopied) {
        // PLAYER.EXE is expected not to be executable: its content is plain text, and the
        // extension plays no part.
        QCOMPARE(Read(out), isScript ? script : text);
        // A program arrives executable, other files do not.
        QCOMPARE(::access(out.c_str(), X_OK) == 0, isScript);
        QCOMPARE(*platform::fs::ModificationTime(out), kDiskDate);
      } else if (std::string(c.destination) != "blocked.txt") {
        QVERIFY2(!stdfs::exists(out), c.destination);  // nothing half-written left
      }
    }
  }

  // The destination may be a link or a file in use by the user: a good copy goes to the file
  // behind the link and keeps its mode, a failed one changes nothing.
  void aCopyReplacesTheFileALinkNamesAndAFailedOneKeepsTheOld() {
    const std::string text = Content("README");
    Write(disk1_ + "/README.TXT", text);
    std::string packed = Content("PLAYER");
    Write(disk1_ + "/PLAYER.EXE", packed);
    Compress(disk1_ + "/PLAYER.EXE", disk1_ + "/PLAYER.EX_");
    packed = Read(disk1_ + "/PLAYER.EX_");
    Write(disk1_ + "/BROKEN.EX_", packed.substr(0, packed.size() / 2));
    Write(dest_ + "/real.txt", "old");
    // Mode 0640 shuts out other users, so a copy that took over a usual default mode would be
    // noticed.
    QCOMPARE(::chmod((dest_ + "/real.txt").c_str(), 0640), 0);
    QCOMPARE(::symlink("real.txt", (dest_ + "/link.txt").c_str()), 0);
    Write(dest_ + "/PLAYER.EXE", "the old program");

    QCOMPARE(CopyAndExpand(disk1_ + "/README.TXT", dest_ + "/link.txt"), kCopied);
    // The link must still be a link; a plain rename over it would have put a file in its place and
    // left real.txt with "old".
    QVERIFY(stdfs::is_symlink(dest_ + "/link.txt"));
    QCOMPARE(Read(dest_ + "/real.txt"), text);
    QCOMPARE(int(stdfs::status(dest_ + "/real.txt").permissions() & stdfs::perms::mask), 0640);
    QCOMPARE(*platform::fs::ModificationTime(dest_ + "/real.txt"), kDiskDate);

    QCOMPARE(CopyAndExpand(disk1_ + "/BROKEN.EX_", dest_ + "/PLAYER.EXE"), kCopyDamaged);
    QCOMPARE(Read(dest_ + "/PLAYER.EXE"), std::string("the old program"));
    // The temporary file made beside the destination must be gone too, after the good copy and
    // after the failed one.
    for (const platform::fs::DirEntry& e : platform::fs::ListDirectory(dest_))
      QVERIFY2(!platform::fs::IsReplacementTemporary(e.name), e.name.c_str());
  }

  // The whole path of an installation from two disks: a compressed file with a mapped extension, a
  // plain one, a system file and a pattern whose files are on the second disk.
  void twoDisksWithCompressedFileAndAPromptForTheSecond() {
    Write(disk1_ + "/PLAYER.EXE", Content("PLAYER"));
    Compress(disk1_ + "/PLAYER.EXE", disk1_ + "/PLAYER.EX_");
    Write(disk1_ + "/PLAYER.INI", Content("INI"));
    Write(disk1_ + "/DRV.SYS", Content("DRIVER"));  // system file from the first disk
    Write(disk2_ + "/SONGS/A.MID", Content("A"));
    Write(disk2_ + "/SONGS/B.MID", Content("B"));
    Script(
        "[Disks]\n1=Disk One\n2=Disk Two\n[Dirs]\n0=.\n1=SONGS\n"
        "[Files]\nPlayer, PLAYER.EX_, 0, 1\nSettings, PLAYER.INI, 0, 1\n"
        "Driver, DRV.SYS, -2, 1\nSongs, *.MID, 1, 2\n"
        "[File Extensions]\nEX_, EXE\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    QVERIFY(stdfs::is_directory(dest_ + "/SONGS"));
    // The pattern finds nothing on disk 1: 1 + 1 + 1 + 1 steps.
    QCOMPARE(CountCopySteps(script_, state_, 4), 4);

    Boxes boxes;
    ModalAnswerQueue answers;
    QString label, offered;
    // Confirming without a change finds nothing again, so the prompt must come a second time; the
    // second answer moves the source to disk 2.
    answers.Add(DiskPrompt(QString(), &label, &offered));          // OK, nothing changed
    answers.Add(DiskPrompt(QString::fromStdString(disk2_)));       // the second disk
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 1);
    QCOMPARE(answers.answered(), 2);
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(label, QStringLiteral("\"Disk Two\""));
    QCOMPARE(offered, QString::fromStdString(disk1_));
    QVERIFY(boxes.shown.empty());
    // The directory typed in the prompt stays in the state after the phase.
    QCOMPARE(state_.sourceDir, disk2_);
    QCOMPARE(Read(dest_ + "/PLAYER.EXE"), Content("PLAYER"));
    QCOMPARE(*platform::fs::ModificationTime(dest_ + "/PLAYER.EXE"), kDiskDate);
    QVERIFY(!stdfs::exists(dest_ + "/PLAYER.EX_"));
    QCOMPARE(Read(dest_ + "/PLAYER.INI"), Content("INI"));
    // The folder windows/system was not there before; the copy phase made it when it reached this
    // entry.
    QCOMPARE(Read(windows_ + "/system/DRV.SYS"), Content("DRIVER"));
    QCOMPARE(Read(dest_ + "/SONGS/A.MID"), Content("A"));
    QCOMPARE(Read(dest_ + "/SONGS/B.MID"), Content("B"));
    // Steps: three files, the two songs; confirmed prompts count none.
    QCOMPARE(int(dialog_->progressPos()), 5);
    QCOMPARE(int(dialog_->progressRange()), 4);
    QCOMPARE(dialog_->bar()->PercentText(), QStringLiteral("125%"));
    QCOMPARE(dialog_->ControlText(ProgressDialog::kPhaseText), Text(kTextCopyingFiles));
  }

  // The prompt for A.TXT moves the source to disk 2, where SYS.DRV does not exist. It is still
  // found, because dir number -1 reads from programDir; one queued answer is therefore enough.
  void laterSystemFilesStillComeFromTheFirstDisk() {
    Write(disk2_ + "/A.TXT", Content("A"));
    Write(disk1_ + "/SYS.DRV", Content("SYS"));
    Script("[Disks]\n1=One\n2=Two\n[Dirs]\n0=.\n[Files]\nA, A.TXT, 0, 2\nS, SYS.DRV, -1, 1\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    Boxes boxes;
    ModalAnswerQueue answers;
    answers.Add(DiskPrompt(QString::fromStdString(disk2_)));
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 1);
    QCOMPARE(Read(windows_ + "/SYS.DRV"), Content("SYS"));
    QCOMPARE(Read(dest_ + "/A.TXT"), Content("A"));
  }

 private:
  // Two files, the second blocked by a directory in its place: it cannot
  // be created (also as root, who may write any read-only file).
  void TwoFilesSecondBlocked() {
    Write(disk1_ + "/A.TXT", Content("A"));
    Write(disk1_ + "/B.TXT", Content("B"));
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n[Files]\nA, A.TXT, 0, 1\nB, B.TXT, 0, 1\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    stdfs::create_directories(dest_ + "/B.TXT/inside");
  }

 private slots:
  void unwritableDestinationOffersRetry() {
    TwoFilesSecondBlocked();
    Boxes boxes;
    int retries = 0;
    boxes.decide = [&](const MessageBoxRequest& r) {
      if (r.text != Text(kMsgCannotCreateFile)) return kIdOk;
      // The obstacle goes away just before the second Retry, so the third attempt at B.TXT
      // succeeds.
      if (++retries == 2) stdfs::remove_all(dest_ + "/B.TXT");
      return kIdRetry;
    };
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 1);
    QCOMPARE(retries, 2);
    QCOMPARE(Read(dest_ + "/B.TXT"), Content("B"));
    QCOMPARE(boxes.shown.front().owner, static_cast<QWidget*>(dialog_));
    QCOMPARE(boxes.shown.front().style, kMbIconInformation | kMbRetryCancel);
    // Each retry counted a step: 2 files + 2 retries, beyond the range.
    QCOMPARE(int(dialog_->progressPos()), 4);
    QCOMPARE(dialog_->bar()->PercentText(), QStringLiteral("200%"));
  }

  // The first cancel is declined, which tries B.TXT again and brings the same message back; the
  // second is confirmed and ends the phase. A.TXT, copied before, stays.
  void cancelAtTheRetryQuestionAsksAndKeepsCopiedFiles() {
    TwoFilesSecondBlocked();
    Boxes boxes;
    int questions = 0;
    boxes.decide = [&](const MessageBoxRequest& r) {
      if (r.text == Text(kMsgCancelQuestion)) return ++questions == 1 ? kIdNo : kIdYes;
      return kIdCancel;
    };
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 0);
    QCOMPARE(questions, 2);
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCannotCreateFile), Text(kMsgCancelQuestion),
                                         Text(kMsgCannotCreateFile), Text(kMsgCancelQuestion)}));
    // After a failed copy the question has no owner window, unlike the one after a pattern that
    // matched nothing.
    QCOMPARE(boxes.shown[1].owner, nullptr);
    QCOMPARE(Read(dest_ + "/A.TXT"), Content("A"));
  }

  void cancelButtonBetweenFilesEndsThePhase() {
    for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) Write(disk1_ + "/" + f, Content(f));
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n[Files]\nA, A.TXT, 0, 1\nB, B.TXT, 0, 1\nC, C.TXT, 0, 1\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    Boxes boxes;
    // Pressing Cancel makes the progress dialog ask its question, and this confirms it.
    boxes.decide = [](const MessageBoxRequest&) { return kIdYes; };
    // Once the first file is there, the user presses Cancel.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (stdfs::exists(dest_ + "/A.TXT")) {
        // Stopped before the click, so that the button is pressed once and the question appears
        // once.
        press.stop();
        static_cast<QPushButton*>(dialog_->Control(ProgressDialog::kCancelButton))->click();
      }
    });
    // An interval of 0 fires whenever events are handled, which during the copy phase happens in
    // PumpMessages between two files.
    press.start(0);
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 0);
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCancelQuestion)}));
    QVERIFY(stdfs::exists(dest_ + "/A.TXT"));
    QVERIFY(!stdfs::exists(dest_ + "/C.TXT"));
  }

  void patternThatMatchesNothingPromptsAndCancelAsksOwnedByTheDialog() {
    Script("[Disks]\n1=One\n2=Songs Disk\n[Dirs]\n0=.\n[Files]\nSongs, *.MID, 0, 2\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    Boxes boxes;
    boxes.decide = [](const MessageBoxRequest&) { return kIdYes; };
    ModalAnswerQueue answers;
    QString label;
    // OK without a change repeats the search, which fails again; the second prompt is then
    // cancelled.
    answers.Add(DiskPrompt(QString(), &label));
    answers.Add(DiskPromptCancel());
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 0);
    QCOMPARE(label, QStringLiteral("\"Songs Disk\""));
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCancelQuestion)}));
    QCOMPARE(boxes.shown[0].owner, static_cast<QWidget*>(dialog_));
  }

  // Calls HandleCopyOutcome directly, one row for each outcome and button. A missing source is not
  // in the table because it opens the disk prompt and not a message box.
  void outcomesAndTheirAnswers() {
    struct Case {
      int outcome;
      int button;  // what the user presses in the message box
      int answer;
      int message;  // 0: none
    } cases[] = {
        {kCopied, kIdOk, kAnswerContinue, 0},
        {kCopyNoMemory, kIdRetry, kAnswerRetry, kMsgExpandNoMemory},
        {kCopyNoMemory, kIdCancel, kAnswerCancel, kMsgExpandNoMemory},
        {kCopyCannotCreate, kIdRetry, kAnswerRetry, kMsgCannotCreateFile},
        {kCopyCannotCreate, kIdCancel, kAnswerCancel, kMsgCannotCreateFile},
        {kCopyDamaged, kIdRetry, kAnswerRetry, kMsgFileDamaged},
        {kCopyDamaged, kIdCancel, kAnswerCancel, kMsgFileDamaged},
    };
    const std::string source = "/media/Quavlet Disk 1/PLAYER.EX_";
    for (const Case& c : cases) {
      Boxes boxes;
      boxes.decide = [&c](const MessageBoxRequest&) { return c.button; };
      QCOMPARE(HandleCopyOutcome(*dialog_, c.outcome, "One", source, state_), c.answer);
      // The source is passed for each message, although only the one for a damaged file names it;
      // the comparison relies on the other texts having no place for it.
      QCOMPARE(boxes.texts(), c.message ? QStringList({Text(c.message, source)}) : QStringList());
      if (c.message) {
        QCOMPARE(boxes.shown[0].owner, static_cast<QWidget*>(dialog_));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Test Setup"));
        QCOMPARE(boxes.shown[0].style, kMbIconInformation | kMbRetryCancel);
      }
    }
    QCOMPARE(Text(kMsgFileDamaged, source),
             QStringLiteral("The file /media/Quavlet Disk 1/PLAYER.EX_ on the disk is damaged.\n"
                            "Try again or cancel Setup."));
  }

  // A compressed file that is on the disk but breaks off: message 1022
  // naming it, not the prompt for the disk that is in the drive. Retry
  // copies it once a good one is there; Cancel asks 1005.
  void damagedFileOffersRetryNotTheDiskPrompt() {
    Write(disk1_ + "/PLAYER.EXE", Content("PLAYER"));
    Compress(disk1_ + "/PLAYER.EXE", disk1_ + "/GOOD.EX_");
    const std::string good = Read(disk1_ + "/GOOD.EX_");
    Write(disk1_ + "/PLAYER.EX_", good.substr(0, good.size() / 2));
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n[Files]\nPlayer, PLAYER.EX_, 0, 1\n"
           "[File Extensions]\nEX_, EXE\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    // The first pass puts the good file in place and chooses Retry, the second cancels, so the
    // same damage is followed down both ways.
    for (bool retry : {true, false}) {
      Boxes boxes;
      boxes.decide = [&](const MessageBoxRequest& r) {
        if (r.text == Text(kMsgCancelQuestion)) return kIdYes;
        // Written while the message is open, so the attempt that follows Retry already reads the
        // good file.
        if (retry) Write(disk1_ + "/PLAYER.EX_", good);
        return retry ? kIdRetry : kIdCancel;
      };
      // The queue is empty, so a disk prompt would be counted as unexpected.
      ModalAnswerQueue answers;  // no disk prompt is expected
      QCOMPARE(CopyFiles(*dialog_, script_, state_), retry ? 1 : 0);
      QCOMPARE(answers.unexpected(), 0);
      QStringList want{Text(kMsgFileDamaged, disk1_ + "/PLAYER.EX_")};
      if (!retry) want << Text(kMsgCancelQuestion);
      QCOMPARE(boxes.texts(), want);
      QCOMPARE(boxes.shown[0].owner, static_cast<QWidget*>(dialog_));
      if (retry) QCOMPARE(Read(dest_ + "/PLAYER.EXE"), Content("PLAYER"));
      // Damages the file again and removes the copy, so the second pass starts like the first.
      Write(disk1_ + "/PLAYER.EX_", good.substr(0, good.size() / 2));
      stdfs::remove(dest_ + "/PLAYER.EXE");
    }
  }

  // The first disk's list of expanded bytes: a file that expands to other
  // bytes (flipped on the disk, whatever the expansion makes of them) is
  // damaged; Retry after the disk is mended copies it, Cancel leaves the
  // destination's old file as it was. Files the list does not name, and
  // disks without a list, install unchecked.
  void expandedBytesAreCheckedAgainstTheFirstDisksList() {
    const std::string player = Content("PLAYER"), readme = Content("README"), extra = Content("EXTRA");
    Write(disk1_ + "/PLAYER.EXE", player);
    Compress(disk1_ + "/PLAYER.EXE", disk1_ + "/PLAYER.EX_");
    Write(disk1_ + "/sub/README.TXT", readme);
    Write(disk1_ + "/EXTRA.TXT", extra);
    const std::string packed = Read(disk1_ + "/PLAYER.EX_");
    // A byte past the 14-byte header flipped so that the file still expands,
    // to other bytes.
    std::string flipped;
    for (std::size_t i = 14; i < packed.size() && flipped.empty(); ++i) {
      std::string trial = packed;
      trial[i] = static_cast<char>(trial[i] ^ 0x20);
      Write(root_ + "/trial.ex_", trial);
      if (CopyAndExpand(root_ + "/trial.ex_", root_ + "/trial.exe") == kCopied && Read(root_ + "/trial.exe") != player)
        flipped = trial;
    }
    QVERIFY(!flipped.empty());
    Write(root_ + "/readme.txt", readme);
    Write(root_ + "/player.exe", player);
    const std::string sums = *Sha256OfFile(root_ + "/player.exe") + "  PLAYER.EXE\n" +
                             *Sha256OfFile(root_ + "/readme.txt") + "  sub/readme.txt\n";
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n1=sub\n[Files]\nPlayer, PLAYER.EX_, 0, 1\nRead me, README.TXT, 1, 1\n"
           "Extra, EXTRA.TXT, 0, 1\n[File Extensions]\nEX_, EXE\n");
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    struct Case {
      const char* name;
      bool withList;
      bool damaged;
      int answer;  // to message 1022
    } cases[] = {
        {"sound disk, list", true, false, 0},
        {"flipped bytes, Cancel", true, true, kIdCancel},
        {"flipped bytes, Retry once mended", true, true, kIdRetry},
        {"flipped bytes, no list", false, true, 0},
    };
    for (const Case& c : cases) {
      if (c.withList) {
        Write(disk1_ + "/" + std::string(kExpandedSumsFile), sums);
      } else {
        stdfs::remove(disk1_ + "/" + std::string(kExpandedSumsFile));
      }
      Write(disk1_ + "/PLAYER.EX_", c.damaged ? flipped : packed);
      Write(dest_ + "/PLAYER.EXE", "the old player");
      stdfs::remove(dest_ + "/sub/README.TXT");
      stdfs::remove(dest_ + "/EXTRA.TXT");
      Boxes boxes;
      boxes.decide = [&](const MessageBoxRequest& r) {
        if (r.text == Text(kMsgCancelQuestion)) return kIdYes;
        if (c.answer == kIdRetry) Write(disk1_ + "/PLAYER.EX_", packed);
        return c.answer;
      };
      ModalAnswerQueue answers;  // no disk prompt is expected
      const bool refused = c.withList && c.damaged;
      const bool cancelled = refused && c.answer == kIdCancel;
      QVERIFY2(CopyFiles(*dialog_, script_, state_) == (cancelled ? 0 : 1), c.name);
      QCOMPARE(answers.unexpected(), 0);
      QStringList want;
      if (refused) want << Text(kMsgFileDamaged, disk1_ + "/PLAYER.EX_");
      if (cancelled) want << Text(kMsgCancelQuestion);
      QCOMPARE(boxes.texts(), want);
      if (cancelled) {
        QCOMPARE(Read(dest_ + "/PLAYER.EXE"), std::string("the old player"));
        QVERIFY(!stdfs::exists(dest_ + "/sub/README.TXT"));
        // Nothing of the damaged copy is left beside it either.
        for (const auto& e : stdfs::directory_iterator(dest_))
          QVERIFY2(!platform::fs::IsReplacementTemporary(e.path().filename().string()), e.path().c_str());
        continue;
      }
      // Without a list the flipped bytes go through unseen, as before.
      QCOMPARE(Read(dest_ + "/PLAYER.EXE") == player, !(c.damaged && !c.withList));
      QCOMPARE(Read(dest_ + "/sub/README.TXT"), readme);
      QCOMPARE(Read(dest_ + "/EXTRA.TXT"), extra);  // not listed: copied unchecked
    }
  }

  void countingSteps() {
    for (int i = 0; i < 5; ++i) Write(disk1_ + "/S" + std::to_string(i) + ".MID", "x");
    Write(disk1_ + "/ONE.TXT", "x");
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n[Files]\nSongs, *.MID, 0, 1\nOne, ONE.TXT, 0, 1\n"
           "None, *.XYZ, 0, 1\n");
    // Five songs, one plain file, and one for the pattern that matches nothing, which makes 7.
    // With a file count of 1 just the first entry is looked at, which gives 5.
    QCOMPARE(CountCopySteps(script_, state_, 3), 5 + 1 + 1);
    QCOMPARE(CountCopySteps(script_, state_, 1), 5);
    Script("TotalFilesCount=3\n[Disks]\n1=One\n[Dirs]\n0=.\n[Files]\nSongs, *.MID, 0, 1\n");
    QCOMPARE(CountCopySteps(script_, state_, 1), 3);
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    Boxes boxes;
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 1);
    QCOMPARE(int(dialog_->progressPos()), 5);
    // Five songs are copied in a range of 3 taken from the script: 500 / 3 is 166.67, shown
    // without its fraction.
    QCOMPARE(dialog_->bar()->PercentText(), QStringLiteral("166%"));
  }

  // Each row gives a destination and its dir entries, and either the path that cannot be made or
  // the folder that must be there at the end.
  void directoryPhase() {
    Write(root_ + "/afile", "x");
    struct Case {
      const char* installDir;
      const char* dirs;
      int result;
      const char* failing;  // the path of message 1004
      const char* made;     // a folder that is there afterwards
    } cases[] = {
        {"dest", "0=.\n1=SONGS\n2=SONGS\\ROCK\n", 1, nullptr, "dest/SONGS/ROCK"},
        {"dest", "0=.\n1=A/B\n", 0, "dest/A/B", nullptr},  // its parent is not listed first
        // The destination's missing parents are made, the dirs' are not.
        {"My Songs/Quavlet Inst", "0=.\n1=SONGS\n", 1, nullptr, "My Songs/Quavlet Inst/SONGS"},
        {"new/deeper/dest", "0=.\n", 1, nullptr, "new/deeper/dest"},
        {"afile/dest", "0=.\n", 0, "afile/dest", nullptr},  // below a file
    };
    for (const Case& c : cases) {
      // Rows share folder names, so what an earlier one made is removed first; otherwise a missing
      // parent could be there already.
      for (const char* top : {"dest", "My Songs", "new"}) stdfs::remove_all(root_ + "/" + top);
      state_.installDir = root_ + "/" + c.installDir;
      Script(std::string("[Disks]\n1=One\n[Dirs]\n") + c.dirs);
      Boxes boxes;
      QCOMPARE(CreateDirectories(*dialog_, script_, state_), c.result);
      if (c.failing) {
        QCOMPARE(boxes.texts(), QStringList({Text(kMsgCannotCreateDir, root_ + "/" + c.failing)}));
        QCOMPARE(boxes.shown[0].style, kMbIconStop);
        QCOMPARE(boxes.shown[0].owner, nullptr);
      } else {
        QVERIFY(boxes.shown.empty());
        QVERIFY2(stdfs::is_directory(root_ + "/" + c.made), c.made);
        // The destination counts as one step beside the dir entries: the first row has 3 entries
        // and ends at 4 of 4.
        const int steps = int(script_.dirs.size()) + 1;
        QCOMPARE(int(dialog_->progressPos()), steps);
        QCOMPARE(int(dialog_->progressRange()), steps);
        QCOMPARE(dialog_->ControlText(ProgressDialog::kPhaseText), Text(kTextCreatingDirs));
        // Each directory is entered as it is made, so the process ends in the last one; `made`
        // must therefore name the last dir entry of its row.
        QCOMPARE(platform::fs::CurrentDirectory(), root_ + "/" + c.made);
      }
    }
  }

  // A destination typed in another case than a folder that is there is
  // another folder: it is made beside it and the files go there.
  void destinationIsMadeAsTypedBesideAnotherCase() {
    // This folder differs from the typed name in case alone and must stay empty.
    stdfs::create_directories(root_ + "/quavlet");
    Write(disk1_ + "/Songs/A.TXT", Content("A"));
    state_.installDir = root_ + "/Quavlet";
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n1=Songs\n[Files]\nA, A.TXT, 1, 1\n");
    Boxes boxes;
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 1);
    QCOMPARE(CopyFiles(*dialog_, script_, state_), 1);
    QCOMPARE(Read(root_ + "/Quavlet/Songs/A.TXT"), Content("A"));
    QVERIFY(stdfs::is_empty(root_ + "/quavlet"));
  }

  void cancelledDirectoryPhaseShowsNothing() {
    Script("[Disks]\n1=One\n[Dirs]\n0=.\n1=A\n");
    Boxes boxes;
    boxes.decide = [](const MessageBoxRequest&) { return kIdYes; };
    // The cancel is requested before the phase starts. The phase still makes the destination, then
    // sees the request ahead of the first dir entry.
    static_cast<QPushButton*>(dialog_->Control(ProgressDialog::kCancelButton))->click();
    QCOMPARE(CreateDirectories(*dialog_, script_, state_), 0);
    // The question comes from the click. The phase itself adds no message, so a result of 0 after
    // a cancel can be told from a failure, which shows message 1004.
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCancelQuestion)}));
    QVERIFY(!stdfs::exists(dest_ + "/A"));
  }
};

QTEST_MAIN(CopyTest)
#include "copy_test.moc"
