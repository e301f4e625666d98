// The whole product installed end to end: the build's diskettes laid out
// (on diskettes just big enough for disk 1, so that there are more disks to
// ask for), the
// installer run from disk 1 with every dialog answered as a user would,
// then the installed tree, settings, profile edits and program group
// checked, and the installed programs started where they were installed.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "setup/dialogs/destination_dialog.h"
#include "setup/dialogs/dialog_answering.h"
#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/testing/recorded_boxes.h"
#include "setup/flow/setup_run.h"
#include "setup/texts/setup_texts.h"
#include "tools/disks/commands.h"
#include "tools/disks/tests/layout_support.h"

namespace fs = platform::fs;
namespace stdfs = std::filesystem;
using disks::testing::Outcome;
using disks::testing::RunProgram;

namespace {

std::string Read(const std::string& path) {
  std::string out;
  fs::ReadFile(path, out);
  return out;
}

std::string Ini(const std::string& file, const char* section, const char* key) {
  return platform::profile::GetPrivateProfileString(section, key, "(missing)", 256, file);
}

void Type(setup::SetupDialog* d, int id, const QString& text) {
  auto* edit = static_cast<QLineEdit*>(d->Control(id));
  edit->clear();
  QTest::keyClicks(edit, text);
}

void Click(setup::SetupDialog* d, int id) { static_cast<QPushButton*>(d->Control(id))->click(); }

}  // namespace

class InstallTest : public QObject {
  Q_OBJECT

  QTemporaryDir* tmp_ = nullptr;
  std::string root_, home_, out_, windows_;
  std::vector<std::pair<std::string, std::string>> saved_;

  void SetEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? old : std::string("\x01"));
    setenv(name, value.c_str(), 1);
  }

  // The build's diskettes on diskettes of `capacity` bytes (0: as built).
  std::vector<std::string> LayOut(std::uint64_t capacity) {
    std::string manifest = Read(REAL_MANIFEST);
    std::size_t at = manifest.find("\ncapacity\t");
    if (at == std::string::npos) qFatal("the manifest names no capacity");
    std::size_t end = manifest.find('\n', at + 1);
    if (capacity) manifest.replace(at, end - at, "\ncapacity\t" + std::to_string(capacity));
    std::string path = root_ + "/manifest.txt";
    if (!fs::WriteFile(path, manifest)) qFatal("cannot write %s", path.c_str());
    Outcome run = RunProgram({DISKLAYOUT_PROGRAM, "--manifest", path, "--out", out_});
    if (run.status != 0) qFatal("disklayout failed: %s", run.output.c_str());
    return disks::testing::DiskFolders(out_);
  }

  // Diskettes that hold what disk 1 must hold and 64 KB more, so that the
  // rest of the product goes on further disks.
  std::vector<std::string> LayOutOnSmallDiskettes() {
    LayOut(0);
    // Disk 1's own: the installer's files and the programs it runs from
    // there (uncompressed ELF files).
    std::uint64_t own = 0;
    for (const disks::testing::Row& row : disks::testing::ReadListing(out_)) {
      std::string path = out_ + "/disk1/" + row.onDisk;
      bool runsThere = row.disk == 1 && disks::IsElf(path);
      if ((row.disk == 1 && !row.IsInstalled()) || runsThere) {
        own += (fs::FileSize(path).value_or(0) + 511) / 512 * 512;
      }
    }
    if (own == 0) qFatal("disk 1 holds nothing of its own");
    return LayOut(own + 64 * 1024);
  }

  void Install(bool japanese) {
    QVERIFY(platform::profile::WriteProfileString("intl", "iCountry", japanese ? "81" : "1"));
    std::vector<std::string> disks = LayOutOnSmallDiskettes();
    QVERIFY(disks.size() >= 2);
    const std::string inst = home_ + "/quavlet";  // DefDir=C:\quavlet, as offered

    setup::testing::RecordedBoxes boxes;
    setup::ModalAnswerQueue answers;
    QString offered;
    answers.Add([&](QWidget* w) {
      auto* d = qobject_cast<setup::DestinationDialog*>(w);
      if (!d) qFatal("expected the destination dialog");
      offered = d->ControlText(setup::DestinationDialog::kDirectoryEdit);
      if (!japanese) {
        Type(d, setup::DestinationDialog::kNameEdit, QStringLiteral("Ada Lovelace"));
        Type(d, setup::DestinationDialog::kOrganizationEdit, QStringLiteral("Analytical Engines"));
      }
      Click(d, setup::DestinationDialog::kOkButton);
    });
    QStringList labels;
    for (std::size_t n = 1; n < disks.size(); ++n) {
      answers.Add([&, n](QWidget* w) {
        auto* prompt = qobject_cast<setup::InsertDiskDialog*>(w);
        if (!prompt) qFatal("expected the disk prompt");
        labels << prompt->ControlText(setup::InsertDiskDialog::kDiskLabel);
        Type(prompt, setup::InsertDiskDialog::kSourceEdit, QString::fromStdString(disks[n]));
        Click(prompt, setup::InsertDiskDialog::kOkButton);
      });
    }
    pid_t progman = 0;
    setup::RunOptions options;
    options.programDir = disks[0];  // as when started as disk1/setup
    // No Program Manager named: the installer starts the one it installed.
    options.helpViewer = disks[0] + "/winhelp";
    options.startedProgman = &progman;
    QCOMPARE(int(setup::RunSetup(options)), int(setup::RunEnd::kInstalled));
    if (progman > 0) QCOMPARE(waitpid(progman, nullptr, 0), progman);
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.pending(), std::size_t{0});
    QCOMPARE(offered, QString::fromStdString(inst));
    QStringList expectedLabels;
    for (std::size_t n = 2; n <= disks.size(); ++n) {
      expectedLabels << QString::fromStdString("\"" + std::string(japanese ? "Quavlet ディスク " : "Quavlet Disk ") +
                                               std::to_string(n) + "\"");
    }
    QCOMPARE(labels, expectedLabels);
    QCOMPARE(boxes.texts(), QStringList{QString::fromStdString(
                                setup::FormatSetupString(setup::kMsgDoneWithGroup, {}))});

    // Every file of the listing installed: programs executable, the rest
    // byte for byte as built (the settings file gets its entries merged).
    const std::string bin = fs::DirName(SETUP_PROGRAM);
    int files = 0;
    for (const disks::testing::Row& row : disks::testing::ReadListing(out_)) {
      if (!row.IsInstalled()) continue;
      ++files;
      std::string installed = inst + "/" + row.installed;
      QVERIFY2(fs::IsFile(installed), installed.c_str());
      if (disks::IsElf(installed)) {
        QVERIFY2(::access(installed.c_str(), X_OK) == 0, installed.c_str());
      } else if (row.installed != "quavlet.ini") {
        QVERIFY2(Read(installed) == Read(bin + "/" + row.installed), installed.c_str());
      }
    }
    QVERIFY(files > 100);

    // The installed settings point at the installed folders.
    const std::string ini = inst + "/quavlet.ini";
    QCOMPARE(Ini(ini, "Settings", "HomePath"), inst);
    QVERIFY(fs::IsDirectory(inst + "/" + Ini(ini, "Settings", "DataPath")));
    QVERIFY(!fs::ListDirectory(inst + "/" + Ini(ini, "Settings", "DataPath"), "*.mid").empty());
    QCOMPARE(Ini(ini, "Settings", "ModuleInit"), std::string("kt_reset.mid"));
    QCOMPARE(Ini(ini, "User", "Name"), std::string(japanese ? "" : "Ada Lovelace"));
    QCOMPARE(Ini(ini, "User", "Organization"), std::string(japanese ? "" : "Analytical Engines"));
    QCOMPARE(Ini(windows_ + "/system.ini", "mciseq.drv", "disablewarning"), std::string("true"));
    bool composer = fs::IsFile(inst + "/quavlet1");
    QCOMPARE(Ini(windows_ + "/win.ini", "Extensions", "qvl"),
             composer ? inst + "/quavlet1 ^.qvl" : std::string("(missing)"));

    // The program group, as the installed Program Manager lists it.
    Outcome list = RunProgram({inst + "/progman", "--list"});
    QCOMPARE(list.status, 0);
    QVERIFY2(list.output.find("Quavlet (quavlet.grp)\n") != std::string::npos, list.output.c_str());
    QVERIFY2(list.output.find("WinHelp.exe " + inst + "/quavlet1.hlp") != std::string::npos,
             list.output.c_str());
    // Its entries start the installed programs, so they keep working once
    // the diskettes are gone: the help entry runs the installed viewer.
    bool helpEntry = false;
    for (const fs::DirEntry& e : fs::ListDirectory(root_ + "/data/applications", "*.desktop")) {
      std::string text = Read(root_ + "/data/applications/" + e.name);
      if (text.find("quavlet1.hlp") == std::string::npos) continue;
      helpEntry = true;
      QVERIFY2(text.find("Exec=" + inst + "/winhelp") != std::string::npos, text.c_str());
      QVERIFY2(text.find(disks[0]) == std::string::npos, text.c_str());
    }
    QVERIFY(helpEntry);
    if (composer) {
      QVERIFY2(list.output.find("\t" + inst + "/quavlet1") != std::string::npos, list.output.c_str());
    }

    // The installed programs start where they were installed, with the
    // installed libraries beside them.
    std::vector<fs::DirEntry> drums = fs::ListDirectory(inst + "/phrases", "dr*.mid");
    QVERIFY(!drums.empty());
    if (fs::IsFile(inst + "/songweld")) {
      std::string song = inst + "/qvldata/check.sng";
      QVERIFY(fs::WriteFile(song, "@tempo 120\n#-1 0 ../kt_reset.mid\n#9 0 ../phrases/" + drums[0].name + "\n"));
      Outcome weld = RunProgram({inst + "/songweld", song});
      QVERIFY2(weld.status == 0, weld.output.c_str());
      QCOMPARE(Read(song).substr(0, 4), std::string("MThd"));
    }
    if (fs::IsFile(inst + "/cueplay")) {
      Outcome play = RunProgram({inst + "/cueplay", inst + "/phrases/" + drums[0].name, "--tempo", "960"});
      QVERIFY2(play.status == 0, play.output.c_str());
    }
    if (composer) {
      std::vector<fs::DirEntry> songs = fs::ListDirectory(inst + "/qvldata", "*.qvl");
      QVERIFY(!songs.empty());
      std::string mid = root_ + "/song.mid";
      Outcome run = RunProgram({inst + "/quavlet1", "--export-smf", inst + "/qvldata/" + songs[0].name, mid});
      QVERIFY2(run.status == 0, run.output.c_str());
      QCOMPARE(Read(mid).substr(0, 4), std::string("MThd"));
    }
  }

 private slots:
  void init() {
    // A short folder, like a user's home: the merge library takes phrase
    // paths of at most 63 characters, and the demo songs name their phrases
    // by full path once the composer exports them.
    tmp_ = new QTemporaryDir(QStringLiteral("/tmp/qv-XXXXXX"));
    root_ = tmp_->path().toStdString();
    home_ = root_ + "/home";
    out_ = root_ + "/diskettes";
    windows_ = root_ + "/windows";
    for (const std::string& dir : {home_, root_ + "/runtime"}) stdfs::create_directories(dir);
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
    QVERIFY(::chdir("/") == 0);
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second == "\x01") {
        unsetenv(it->first.c_str());
      } else {
        setenv(it->first.c_str(), it->second.c_str(), 1);
      }
    }
    saved_.clear();
    delete tmp_;
  }

  void installsInEnglish() { Install(false); }
  void installsInJapanese() { Install(true); }
};

QTEST_MAIN(InstallTest)
#include "install_test.moc"
