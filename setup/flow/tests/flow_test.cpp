// The installer's whole run on a small two-disk distribution in scratch
// directories: private Windows, runtime, data and config directories, the
// real Program Manager and help viewer, every dialog and message box
// answered by the test.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/help/winhelp.h"
#include "platform/profile/profile.h"
#include "platform/text/text.h"
#include "platform/widgets/message_box.h"
#include "setup/dialogs/destination_dialog.h"
#include "setup/dialogs/dialog_answering.h"
#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/testing/recorded_boxes.h"
#include "setup/edits/profile_edits.h"
#include "setup/flow/instance_lock.h"
#include "setup/flow/setup_run.h"
#include "setup/texts/setup_texts.h"

using namespace setup;
using namespace platform::widgets;
namespace stdfs = std::filesystem;

namespace {

// Write and WriteCompressed give this modification time to the disks' files, so a copy that kept
// its source's date can be told from one dated at copying time.
constexpr std::time_t kDiskDate = 760000000;

std::string BinDir() {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  return bin ? std::string(bin) : platform::fs::ExecutableDirectory() + "/../bin";
}

// The result of the read is dropped: a missing file comes back as empty text.
std::string Read(const std::string& path) {
  std::string out;
  platform::fs::ReadFile(path, out);
  return out;
}

// QVERIFY in a helper marks the test as failed but returns only from the helper, so the caller
// goes on. The date is set last because writing the data would change it.
void Write(const std::string& path, const std::string& data) {
  stdfs::create_directories(stdfs::path(path).parent_path());
  QVERIFY(platform::fs::WriteFile(path, data));
  QVERIFY(platform::fs::SetModificationTime(path, kDiskDate));
}

std::string Content(const std::string& name) {
  std::string s;
  for (int i = 0; i < 100; ++i) s += name + " line " + std::to_string(i) + "\n";
  return s;
}

// Writes `name` to `dir` compressed by mscompress under `packed`.
void WriteCompressed(const std::string& dir, const std::string& name, const std::string& packed,
                     const std::string& data) {
  // mscompress leaves its output beside the input with "_" added: QUAVLET1.EXE gives
  // QUAVLET1.EXE_, renamed to QUAVLET1.EX_, which the script's [File Extensions] turns back into
  // EXE. The plain file is removed so that the installer can only succeed by expanding the packed
  // one.
  Write(dir + "/" + name, data);
  QCOMPARE(std::system(("cd '" + dir + "' && mscompress '" + name + "'").c_str()), 0);
  stdfs::rename(dir + "/" + name + "_", dir + "/" + packed);
  stdfs::remove(dir + "/" + name);
  QVERIFY(platform::fs::SetModificationTime(dir + "/" + packed, kDiskDate));
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The viewer script that ShowDocument starts: it notes its arguments and
// where it runs.
const char kViewer[] = "#!/bin/sh\necho \"$PWD|$*\" > \"$PWD/viewer-started.txt\"\n";

// What differs between the runs of the same distribution. `appName` is expected as the title of
// the destination dialog and the caption of the closing message; both disk names appear in the
// script's [Disks], the second one also in the prompt for that disk.
struct Language {
  bool japanese;
  const char* scriptName;
  std::string appName, disk1, disk2, group;
};

const Language kEnglish{false, "SETUPE.INF", "Quavlet Setup", "Quavlet Disk 1", "Quavlet Disk 2",
                        "Quavlet"};
const Language kJapanese{true, "SETUP.INF", "クァブレット セットアップ", "クァブレット ディスク1",
                         "クァブレット ディスク2", "クァブレット"};

// The [Files] lines supply the cases the checks rely on: packed and plain files from disk 1,
// directory -1, which ends up in the Windows directory, a wildcard below PHRASES on disk 2, and
// QUAVLET.INI, copied before the [Private Profile] entries are added to it. The files of disk 2
// come last, so the run asks for that disk once.
std::string ScriptText(const Language& l, int spaceNeeded) {
  return "; test distribution\r\n[Application]\r\nSetupAppName=" + l.appName +
         "\r\nAppName=Quavlet\r\nDefDir=C:\\QUAVLET\r\nSpaceNeeded=" + std::to_string(spaceNeeded) +
         "\r\nDefPMGroup=QUAVLET.GRP, " + l.group +
         "\r\nShowDocument=VIEWER.EXE README.TXT\r\nPatchProfile=TRUE\r\n"
         "[Disks]\r\n1=" + l.disk1 + "\r\n2=" + l.disk2 +
         "\r\n[Dirs]\r\n0=.\r\n1=PHRASES\r\n"
         "[Files]\r\nComposer, QUAVLET1.EX_, 0, 1\r\nViewer, VIEWER.EX_, 0, 1\r\n"
         "Read me, README.TXT, 0, 1\r\nHelp, QUAVLET1.HL_, 0, 1\r\n"
         "Sequencer settings, QVSEQ.INI, -1, 1\r\nPhrases, *.MID, 1, 2\r\nSettings, QUAVLET.INI, 0, 2\r\n"
         "[PM Info]\r\n" + l.group + ", QUAVLET1.EXE\r\nHelp, QUAVLET1.HLP, QUAVLET1.EXE, 1\r\n"
         "[File Extensions]\r\nEX_, EXE\r\nHL_, HLP\r\n"
         "[Private Profile]\r\nQuavlet, User, @Name, QUAVLET.INI\r\n"
         "Quavlet, Organization, @Organization, QUAVLET.INI\r\n"
         "Quavlet, HomePath, @DefPath, QUAVLET.INI\r\nQuavlet, Serial, @Serial, QUAVLET.INI\r\n"
         "[Associate File Extensions]\r\nQVL, QUAVLET1.EXE, 0\r\n[End]\r\n";
}

using Boxes = setup::testing::RecordedBoxes;

QString Text(int id, std::initializer_list<platform::text::Arg> args = {}) {
  return QString::fromStdString(FormatSetupString(id, args));
}

void SaveShot(QWidget* widget, const std::string& name) {
  std::string dir = BinDir() + "/../screenshots/setup";
  stdfs::create_directories(dir);
  QVERIFY(widget->grab().save(QString::fromStdString(dir + "/" + name + ".png")));
}

// A wrong dialog ends the whole test program: qFatal aborts, where going on would leave a modal
// dialog open with nobody to answer it.
DestinationDialog* AsDestination(QWidget* w) {
  auto* d = qobject_cast<DestinationDialog*>(w);
  if (!d) qFatal("expected the destination dialog, got %s", w->metaObject()->className());
  return d;
}

QLineEdit* Edit(SetupDialog* d, int id) { return static_cast<QLineEdit*>(d->Control(id)); }
void Click(SetupDialog* d, int id) { static_cast<QPushButton*>(d->Control(id))->click(); }

// Types into a field as a user would.
void Type(SetupDialog* d, int id, const QString& text) {
  QLineEdit* edit = Edit(d, id);
  edit->clear();
  // Sends key events one by one, so whatever the dialog does on each key takes effect, which
  // setText would pass by.
  QTest::keyClicks(edit, text);
}

}  // namespace

// Each test function gets fresh directories from init() and answers the installer's modal dialogs
// through callbacks queued before RunSetup is called, because that call returns only when the run
// is over. The callbacks are used up in order, one for each dialog that comes up.
class FlowTest : public QObject {
  Q_OBJECT

  QTemporaryDir* tmp_ = nullptr;
  std::string root_, home_, disk1_, disk2_, windows_;
  std::vector<std::pair<std::string, std::string>> saved_;
  pid_t progman_ = 0;

  // "\x01" marks a variable that did not exist, as an empty text would be a possible real value;
  // cleanup() looks for the same mark.
  void SetEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? old : std::string("\x01"));
    setenv(name, value.c_str(), 1);
  }

  // Disk 1 holds the script, the packed files and the plain ones of the first half; disk 2 holds
  // the phrases and QUAVLET.INI. `spaceNeeded` is in kilobytes. Both help files are there,
  // whichever language runs.
  void MakeDistribution(const Language& l, int spaceNeeded = 40) {
    std::string script = ScriptText(l, spaceNeeded);
    if (l.japanese) script = platform::text::Utf8ToCp932(script);  // as written on Windows
    Write(disk1_ + "/" + l.scriptName, script);
    WriteCompressed(disk1_, "QUAVLET1.EXE", "QUAVLET1.EX_", Content("composer"));
    WriteCompressed(disk1_, "VIEWER.EXE", "VIEWER.EX_", kViewer);
    WriteCompressed(disk1_, "QUAVLET1.HLP", "QUAVLET1.HL_", Content("help"));
    Write(disk1_ + "/README.TXT", Content("readme"));
    Write(disk1_ + "/QVSEQ.INI", "[Sequencer]\r\nPort=0\r\n");
    for (const char* help : {"setup.hlp", "setupe.hlp"})
      stdfs::copy_file(BinDir() + "/" + help, disk1_ + "/" + help);
    Write(disk2_ + "/PHRASES/DRBEAT.MID", Content("drums"));
    Write(disk2_ + "/PHRASES/BSWALK.MID", Content("bass"));
    Write(disk2_ + "/QUAVLET.INI", "[Quavlet]\r\nDefaultTempo=120\r\n");
  }

  // Null writes nothing, which leaves iCountry missing and thereby selects Japanese.
  void SetCountry(const char* country) {
    if (country) {
      QVERIFY(platform::profile::WriteProfileString("intl", "iCountry", std::string(country)));
    }
  }

  RunOptions Options() {
    RunOptions o;
    o.programDir = disk1_;
    o.progmanProgram = BinDir() + "/progman";
    o.helpViewer = BinDir() + "/winhelp";
    o.startedProgman = &progman_;
    return o;
  }

  // Setting the id back to 0 makes a second call harmless: cleanup() calls this again after a test
  // that has already waited, and a process can be waited for only once.
  void WaitForProgman() {
    if (progman_ > 0) {
      int status = 0;
      QCOMPARE(waitpid(progman_, &status, 0), progman_);
      progman_ = 0;
    }
  }

  // A run that installs into `typed` (empty: DefDir as offered).
  void InstallEndToEnd(const Language& l, const QString& typed, const std::string& installDir) {
    // The country must be written before the run, which reads the language from WIN.INI at its
    // start. The entry also shows up in the win.ini compared below.
    SetCountry(l.japanese ? "81" : "1");
    MakeDistribution(l);
    Boxes boxes;
    ModalAnswerQueue answers;
    QString offered;
    // Values are taken out inside the callback, as the dialog is gone once RunSetup returns. In
    // English the first two OK clicks are refused with a message each, which gives the first two
    // entries of `expected`.
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      offered = d->ControlText(DestinationDialog::kDirectoryEdit);
      QCOMPARE(d->windowTitle(), QString::fromStdString(l.appName));
      SaveShot(d, std::string("run-destination-") + (l.japanese ? "ja" : "en"));
      if (!typed.isEmpty()) Type(d, DestinationDialog::kDirectoryEdit, typed);
      if (!l.japanese) {
        Click(d, DestinationDialog::kOkButton);  // no name yet: 1017, stays
        Type(d, DestinationDialog::kNameEdit, QStringLiteral("Ada Lovelace"));
        Click(d, DestinationDialog::kOkButton);  // no organization: 1018, stays
        Type(d, DestinationDialog::kOrganizationEdit, QStringLiteral("Analytical Engines"));
      }
      Click(d, DestinationDialog::kOkButton);
    });
    QString label;
    // Comes up when the copy reaches the first file of disk 2. Its parent is the progress dialog,
    // caught here in the middle of the copy.
    answers.Add([&](QWidget* w) {
      auto* prompt = qobject_cast<InsertDiskDialog*>(w);
      QVERIFY(prompt);
      label = prompt->ControlText(InsertDiskDialog::kDiskLabel);
      const std::string lang = l.japanese ? "ja" : "en";
      SaveShot(prompt->parentWidget(), "run-progress-" + lang);
      SaveShot(prompt, "run-disk-prompt-" + lang);
      // Kept as typed.
      Type(prompt, InsertDiskDialog::kSourceEdit, QString::fromStdString(disk2_));
      QCOMPARE(prompt->ControlText(InsertDiskDialog::kSourceEdit), QString::fromStdString(disk2_));
      Click(prompt, InsertDiskDialog::kOkButton);
    });
    pid_t document = 0;
    RunOptions options = Options();
    options.startedDocument = &document;
    QCOMPARE(int(RunSetup(options)), int(RunEnd::kInstalled));
    // Waits until the started Program Manager has ended, so that it is not still at work when the
    // group is listed further down.
    WaitForProgman();
    QCOMPARE(answers.answered(), 2);
    QCOMPARE(answers.unexpected(), 0);
    // DefDir is C:\QUAVLET in the script; the dialog offers it as a folder of HOME, which init()
    // has pointed at home_.
    QCOMPARE(offered, QString::fromStdString(home_ + "/QUAVLET"));
    QCOMPARE(label, QString::fromStdString("\"" + l.disk2 + "\""));

    // The messages: the name questions (English), then the closing one.
    QStringList expected;
    if (!l.japanese) expected << Text(kMsgEnterName) << Text(kMsgEnterOrganization);
    expected << Text(kMsgDoneWithGroup);
    QCOMPARE(boxes.texts(), expected);
    const MessageBoxRequest& closing = boxes.shown.back();
    QCOMPARE(closing.caption, QString::fromStdString(l.appName));
    QCOMPARE(closing.style, kMbIconInformation | kMbTaskModal);
    QCOMPARE(closing.owner, nullptr);
    if (!l.japanese) QVERIFY(boxes.shown[0].owner != nullptr);  // owned by the dialog

    // Every file, expanded under its real name, with the disk's date.
    const std::string d = installDir;
    struct File {
      std::string path, content;
    } files[] = {
        {d + "/QUAVLET1.EXE", Content("composer")}, {d + "/VIEWER.EXE", kViewer},
        {d + "/README.TXT", Content("readme")},     {d + "/QUAVLET1.HLP", Content("help")},
        {windows_ + "/QVSEQ.INI", "[Sequencer]\r\nPort=0\r\n"},
        {d + "/PHRASES/DRBEAT.MID", Content("drums")}, {d + "/PHRASES/BSWALK.MID", Content("bass")},
    };
    for (const File& f : files) {
      QVERIFY2(Read(f.path) == f.content, f.path.c_str());
      QCOMPARE(*platform::fs::ModificationTime(f.path), kDiskDate);
    }
    std::vector<std::string> names;
    // The list is compared whole, so a packed QUAVLET1.EX_ left over or a QVSEQ.INI in the wrong
    // place would show. Sorting is needed because the iterator's order is unspecified.
    for (auto& e : stdfs::recursive_directory_iterator(d)) {
      names.push_back(stdfs::relative(e.path(), d).string());
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (std::vector<std::string>{"PHRASES", "PHRASES/BSWALK.MID", "PHRASES/DRBEAT.MID",
                                              "QUAVLET.INI", "QUAVLET1.EXE", "QUAVLET1.HLP",
                                              "README.TXT", "VIEWER.EXE", "viewer-started.txt"}));
    // Without execute permission on the expanded file ShowDocument could not start it.
    QVERIFY(::access((d + "/VIEWER.EXE").c_str(), X_OK) == 0);

    // The profile entries, merged into the settings file copied from disk 2.
    const std::string name = l.japanese ? "" : "Ada Lovelace";
    const std::string org = l.japanese ? "" : "Analytical Engines";
    // DefaultTempo came with the file from disk 2 and the other lines follow in script order,
    // which proves that the entries are written after the copy and added to the file rather than
    // replacing it.
    QCOMPARE(Read(d + "/QUAVLET.INI"), "[Quavlet]\r\nDefaultTempo=120\r\nUser=" + name +
                                           "\r\nOrganization=" + org + "\r\nHomePath=" + d +
                                           "\r\nSerial=" + SetupSerial() + "\r\n");
    // A path with a blank in it is quoted where it is one word of a
    // command line.
    auto word = [&d](const std::string& path) {
      return d.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    };
    QCOMPARE(Read(windows_ + "/win.ini"), std::string("[intl]\r\niCountry=") +
                                              (l.japanese ? "81" : "1") +
                                              "\r\n\r\n[Extensions]\r\nQVL=" +
                                              word(d + "/QUAVLET1.EXE") + " ^.QVL\r\n");
    QCOMPARE(Read(windows_ + "/system.ini"), std::string("[mciseq.drv]\r\ndisablewarning=true\r\n"));

    // The group, as Program Manager lists it.
    QStringList listed = QString::fromStdString(Output("'" + BinDir() + "/progman' --list"))
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One group line and two items. The order of the items is not part of the check, so both lists
    // are sorted after the group line is taken off.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed[0], QString::fromStdString(l.group + " (QUAVLET.GRP)"));
    listed.removeFirst();
    listed.sort();
    QStringList items{QString::fromStdString("  " + l.group + "\t" + d + "/QUAVLET1.EXE"),
                      QString::fromStdString("  Help\tWinHelp.exe " + word(d + "/QUAVLET1.HLP") +
                                             "\ticon help-browser")};
    items.sort();
    QCOMPARE(listed, items);

    // The document, started in the destination.
    QVERIFY(document > 0);
    // Only once the viewer has ended is its note certain to be complete. The first part is its
    // current directory, the second its arguments: README.TXT has no separator and is passed on as
    // written.
    QCOMPARE(waitpid(document, nullptr, 0), document);
    QCOMPARE(Read(d + "/viewer-started.txt"), d + "|README.TXT\n");
  }

 private slots:
  // Qt Test calls this before each test function and cleanup() after it, also when the test
  // failed. The lock file falls into the private runtime directory, so an installer running on the
  // machine does not disturb the test. Being in root_ gives relative names such as "music" a known
  // place.
  void init() {
    tmp_ = new QTemporaryDir;
    root_ = tmp_->path().toStdString();
    home_ = root_ + "/home";
    disk1_ = root_ + "/dist/disk1";
    disk2_ = root_ + "/dist/disk2";
    windows_ = root_ + "/windows";
    for (const std::string& dir : {home_, disk1_, disk2_, root_ + "/runtime"})
      stdfs::create_directories(dir);
    stdfs::permissions(root_ + "/runtime", stdfs::perms::owner_all);
    SetEnv("HOME", home_);
    SetEnv("QUAVLET_WINDIR", windows_);
    SetEnv("XDG_RUNTIME_DIR", root_ + "/runtime");
    SetEnv("XDG_DATA_HOME", root_ + "/data");
    SetEnv("XDG_CONFIG_HOME", root_ + "/config");
    SetEnv("LC_ALL", "C");
    QVERIFY(::chdir(root_.c_str()) == 0);
  }

  void cleanup() {
    WaitForProgman();
    // Moves out of the scratch directory before it is deleted with tmp_.
    QVERIFY(::chdir("/") == 0);
    // Goes backwards, so that for a name set twice the value saved first is the one that stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second == "\x01") unsetenv(it->first.c_str());
      else setenv(it->first.c_str(), it->second.c_str(), 1);
    }
    saved_.clear();
    delete tmp_;
  }

  void installsInEnglish() { InstallEndToEnd(kEnglish, QString(), home_ + "/QUAVLET"); }

  void installsInJapanese() {
    InstallEndToEnd(kJapanese, QStringLiteral("~/ongaku"), home_ + "/ongaku");
  }

  // Typed as a Linux user names folders: the case kept, "~/" the home
  // folder, and the missing parent made too.
  void installsTwoFoldersDeep_data() {
    QTest::addColumn<bool>("japanese");
    QTest::newRow("en") << false;
    QTest::newRow("ja") << true;
  }
  void installsTwoFoldersDeep() {
    QFETCH(bool, japanese);
    QVERIFY(!stdfs::exists(home_ + "/My Songs"));
    InstallEndToEnd(japanese ? kJapanese : kEnglish, QStringLiteral("~/My Songs/Quavlet Inst"),
                    home_ + "/My Songs/Quavlet Inst");
  }

  // No distribution is made, so each run ends at the unreadable script, and the path in the
  // message tells which name was looked for. "49" shows that English is not tied to one country
  // code.
  void languageAndScriptByCountry() {
    // No iCountry at all: Japanese, SETUP.INF (missing here: 1002).
    struct Case {
      const char* country;
      bool japanese;
      const char* script;
    } cases[] = {{nullptr, true, "SETUP.INF"}, {"81", true, "SETUP.INF"}, {"1", false, "SETUPE.INF"},
                 {"49", false, "SETUPE.INF"}};
    for (const Case& c : cases) {
      // Without this the country written by the case before would still be in win.ini.
      stdfs::remove_all(windows_);
      SetCountry(c.country);
      Boxes boxes;
      InstallState state;
      RunOptions options = Options();
      options.finalState = &state;
      QCOMPARE(int(RunSetup(options)), int(RunEnd::kScriptFailed));
      QCOMPARE(state.japanese, c.japanese);
      QCOMPARE(state.helpFile, std::string(c.japanese ? "setup.hlp" : "setupe.hlp"));
      QCOMPARE(boxes.texts(), QStringList({Text(kMsgScriptNotFound, {disk1_ + "/" + c.script})}));
      QCOMPARE(boxes.shown[0].caption, c.japanese ? QStringLiteral("エラー") : QStringLiteral("Error"));
      QCOMPARE(boxes.shown[0].style, kMbIconStop | kMbTaskModal);
    }
  }

  void rejectedScriptShowsItsLine() {
    SetCountry("1");
    // The directory climbs out of the destination, so the reader rejects the script and the
    // message quotes that line, without its line end.
    Write(disk1_ + "/SETUPE.INF", "[Application]\r\nSetupAppName=X\r\n[Dirs]\r\n1=..\\..\\etc\r\n[End]\r\n");
    Boxes boxes;
    QCOMPARE(int(RunSetup(Options())), int(RunEnd::kScriptFailed));
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgIllegalScript, {"1=..\\..\\etc"})}));
  }

  void secondInstanceDoesNothing() {
    SetCountry("1");
    MakeDistribution(kEnglish);
    InstanceLock other;
    // flock ties a lock to the open file, not to the process, so two InstanceLock objects conflict
    // even inside this one test. The last check shows that the refused run did not release the
    // first lock.
    QVERIFY(other.Acquire());
    Boxes boxes;
    QCOMPARE(int(RunSetup(Options())), int(RunEnd::kAlreadyRunning));
    QVERIFY(boxes.shown.empty());
    QVERIFY(!InstanceLock().Acquire());
  }

  void notEnoughSpaceAsksAgainKeepingTheNames() {
    SetCountry("1");
    MakeDistribution(kEnglish, 400);
    Boxes boxes;
    ModalAnswerQueue answers;
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      Type(d, DestinationDialog::kDirectoryEdit, QStringLiteral("music"));  // relative, lower case
      Type(d, DestinationDialog::kNameEdit, QStringLiteral("Ada"));
      Type(d, DestinationDialog::kOrganizationEdit, QStringLiteral("Engines"));
      Click(d, DestinationDialog::kOkButton);
    });
    QString again, name, org;
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      again = d->ControlText(DestinationDialog::kDirectoryEdit);
      name = d->ControlText(DestinationDialog::kNameEdit);
      org = d->ControlText(DestinationDialog::kOrganizationEdit);
      Click(d, DestinationDialog::kCancelButton);
    });
    std::vector<std::string> measured;
    RunOptions options = Options();
    options.freeSpace = [&](const std::string& path) -> std::optional<std::uint64_t> {
      measured.push_back(path);
      // 308223 bytes, one short of 301K: rounding down gives 300, which is below the 400 asked for
      // and is the number in the message.
      return 300 * 1024 + 1023;
    };
    QCOMPARE(int(RunSetup(options)), int(RunEnd::kCancelled));
    QCOMPARE(measured, std::vector<std::string>{root_ + "/music"});
    // The drive is the mount point of the file system that would hold it.
    const std::string mount = platform::fs::MountPoint(root_);
    QVERIFY(!mount.empty() && (root_ + "/").starts_with(mount));
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgNotEnoughSpace, {mount, 300, 400})}));
    QCOMPARE(boxes.shown[0].text,
             QString::fromStdString("Drive " + mount + ": contains 300K of free disk space.\n"
                                    "Setup requires a minimum of 400K.\nPlease select another drive."));
    QCOMPARE(boxes.shown[0].style, kMbIconInformation | kMbTaskModal);
    QCOMPARE(again, QString::fromStdString(home_ + "/QUAVLET"));
    QCOMPARE(name, QStringLiteral("Ada"));
    QCOMPARE(org, QStringLiteral("Engines"));
    QVERIFY(!stdfs::exists(root_ + "/music"));
  }

  void directoryThatCannotBeMadeReturnsToTheDialog() {
    SetCountry("1");
    MakeDistribution(kEnglish);
    Boxes boxes;
    ModalAnswerQueue answers;
    // A missing parent is made; one that is a file cannot hold a folder.
    Write(root_ + "/NOTAFOLDER", "x");
    const std::string blocked = root_ + "/NOTAFOLDER/QUAVLET";
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      Edit(d, DestinationDialog::kDirectoryEdit)->setText(QString::fromStdString(blocked));
      Type(d, DestinationDialog::kNameEdit, QStringLiteral("Ada"));
      Type(d, DestinationDialog::kOrganizationEdit, QStringLiteral("Engines"));
      Click(d, DestinationDialog::kOkButton);
    });
    bool shownAgain = false;
    answers.Add([&](QWidget* w) {
      shownAgain = true;
      Click(AsDestination(w), DestinationDialog::kCancelButton);
    });
    // The blocked folder is reported and CreateDirectories returns zero, which sends RunSetup
    // round its loop to a second dialog; cancelling that one ends the run.
    QCOMPARE(int(RunSetup(Options())), int(RunEnd::kCancelled));
    QVERIFY(shownAgain);
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCannotCreateDir, {blocked})}));
    QCOMPARE(boxes.shown[0].style, kMbIconStop);
  }

  void cancelledCopyKeepsTheFilesAndShows1006() {
    SetCountry("1");
    MakeDistribution(kEnglish);
    Boxes boxes;
    // Answers Yes to the question whether to cancel, which the Cancel button of the disk prompt
    // brings up.
    boxes.decide = [](const MessageBoxRequest&) { return kIdYes; };
    ModalAnswerQueue answers;
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      Type(d, DestinationDialog::kNameEdit, QStringLiteral("Ada"));
      Type(d, DestinationDialog::kOrganizationEdit, QStringLiteral("Engines"));
      Click(d, DestinationDialog::kOkButton);
    });
    answers.Add([&](QWidget* w) { Click(static_cast<SetupDialog*>(w), InsertDiskDialog::kCancelButton); });
    QCOMPARE(int(RunSetup(Options())), int(RunEnd::kCopyCancelled));
    QCOMPARE(boxes.texts(), QStringList({Text(kMsgCancelQuestion), Text(kMsgInstallCancelled)}));
    QCOMPARE(boxes.shown[1].style, kMbIconInformation | kMbTaskModal);
    const std::string d = home_ + "/QUAVLET";
    // Disk 1 was already copied and stays. QUAVLET.INI is on disk 2, and the profile edits come
    // after the copy, so no trace of them may exist. win.ini itself does, because SetCountry wrote
    // it.
    QCOMPARE(Read(d + "/QUAVLET1.EXE"), Content("composer"));
    QVERIFY(!stdfs::exists(d + "/QUAVLET.INI"));
    QVERIFY(!stdfs::exists(windows_ + "/system.ini"));
    QVERIFY(Read(windows_ + "/win.ini").find("Extensions") == std::string::npos);
  }

  void f1OpensTheHelpIndex() {
    SetCountry("1");
    MakeDistribution(kEnglish);
    Boxes boxes;
    ModalAnswerQueue answers;
    std::optional<std::string> status;
    const std::string help = disk1_ + "/setupe.hlp";
    answers.Add([&](QWidget* w) {
      DestinationDialog* d = AsDestination(w);
      QTest::keyClick(Edit(d, DestinationDialog::kDirectoryEdit), Qt::Key_F1);
      // The viewer is a process of its own and takes time to answer: up to 200 tries with 25 ms
      // before each, at least five seconds in all, before the test gives up.
      for (int i = 0; i < 200 && !status; ++i) {
        QTest::qWait(25);
        status = platform::help::HelpViewerStatus(help);
      }
      Click(d, DestinationDialog::kCancelButton);
    });
    QCOMPARE(int(RunSetup(Options())), int(RunEnd::kCancelled));
    QVERIFY(status.has_value());
    QVERIFY2(status->find("view=contents") != std::string::npos, status->c_str());
    QVERIFY(platform::help::WinHelp(help, platform::help::kHelpQuit));
    // Waits for the viewer to be gone before cleanup() deletes the help file it shows.
    for (int i = 0; i < 200 && platform::help::HelpViewerStatus(help, 200); ++i) QTest::qWait(25);
  }
};

QTEST_MAIN(FlowTest)
#include "flow_test.moc"
