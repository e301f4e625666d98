// The whole product installed end to end: the build's diskettes laid out
// (on diskettes just big enough for disk 1, so that there are more disks to
// ask for), the
// installer run from disk 1 with every dialog answered as a user would,
// then the installed tree, settings, profile edits and program group
// checked, and the installed programs started where they were installed.
// The installed composer is then used as a user would: started under a
// virtual X server with a demo song, Play clicked and File > Exit chosen
// with real input events (Xvfb and xdotool).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"
#include "platform/profile/profile.h"
#include "platform/progman/association.h"
#include "platform/progman/desktop.h"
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

// A program started in the background, ended (and reaped) when this goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts argv[0] (looked up in PATH) with `env` in `dir` (empty: here),
  // standard output and error appended to `log`.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
             const std::string& log, std::string& error) {
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = 0;
      error = "cannot start " + argv[0] + ": " + std::strerror(rc);
      return false;
    }
    return true;
  }

  // Waits up to `seconds` for the program to end; its exit status, -1 when
  // still running, -2 when killed by a signal.
  int Wait(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -2;
  }
  bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (Wait(10) == -1) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Polls `done` until it holds or `seconds` have passed.
bool WaitFor(double seconds, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// This process's environment with `changes` ("NAME=value") put in.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& c : changes)
      replaced = replaced || entry.compare(0, c.find('=') + 1, c, 0, c.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), changes.begin(), changes.end());
  return env;
}

// The installed work files (temp<nnn>A/B/C.mid) in `dir`.
std::vector<std::string> WorkFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::DirEntry& e : fs::ListDirectory(dir, "temp????.mid")) names.push_back(e.name);
  return names;
}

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


  // The installed composer used as a user would: started from the install
  // folder with a demo song under a private virtual X server, Play clicked,
  // the song played, File > Exit chosen by keys.
  void PlaysInstalledComposer(const std::string& inst, const std::string& song, bool japanese) {
    const std::string log = root_ + "/x-session.log";
    // A private X server on a display number it picks free itself.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    Child xvfb;
    std::string error;
    bool started = xvfb.Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1600x1200x24",
                               "-nolisten", "tcp", "-noreset"},
                              EnvironmentWith({}), "", log, error);
    ::close(ready[1]);
    if (!started) {
      ::close(ready[0]);
      QFAIL(("the virtual X server (Xvfb, package xvfb) cannot run: " + error).c_str());
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 60000) == 1 && ::read(ready[0], &c, 1) == 1)
      number += c;
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos)
      QFAIL(("the virtual X server (Xvfb) did not start: " + Read(log)).c_str());
    number.resize(number.find('\n'));
    const std::string display = ":" + number;
    auto xdotool = [&](std::vector<std::string> args) {
      std::vector<std::string> argv{"timeout", "60", "env", "DISPLAY=" + display, "xdotool"};
      argv.insert(argv.end(), args.begin(), args.end());
      return RunProgram(argv);
    };
    Outcome probe = xdotool({"getmouselocation"});
    QVERIFY2(probe.status == 0, ("xdotool (package xdotool) cannot drive the virtual X server: " + probe.output).c_str());

    const std::string ini = inst + "/quavlet.ini";
    const auto iniWritten = stdfs::last_write_time(ini);
    QVERIFY(WorkFiles(inst).empty());
    Child composer;
    QVERIFY2(composer.Start({inst + "/quavlet1", inst + "/qvldata/" + song},
                            EnvironmentWith({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QUAVLET_AUDIO=none"}), inst,
                            log, error),
             error.c_str());
    Outcome found = xdotool({"search", "--sync", "--onlyvisible", "--name", "Quavlet : "});
    QVERIFY2(found.status == 0, ("the composer's window did not appear: " + found.output + Read(log)).c_str());
    const std::string window = found.output.substr(0, found.output.find('\n'));
    Outcome title = xdotool({"getwindowname", window});
    QCOMPARE(title.status, 0);
    const std::string stem = song.substr(0, song.rfind('.'));
    QVERIFY2(title.output.rfind("Quavlet : ", 0) == 0 && title.output.find(stem) != std::string::npos,
             title.output.c_str());
    Outcome geometry = xdotool({"getwindowgeometry", "--shell", window});
    QCOMPARE(geometry.status, 0);
    std::size_t h = geometry.output.find("HEIGHT=");
    QVERIFY2(h != std::string::npos, geometry.output.c_str());
    const int height = std::atoi(geometry.output.c_str() + h + 7);

    // Play/Stop: 6360 twips from the left, 852 wide; the bottom row keeps
    // its distance from the window's bottom (message bar 450, shaker 645,
    // gaps 60 and 120 twips: its top 1035 twips up, 372 high), 15 twips a
    // pixel. A click while the reset file still plays is not taken, so
    // click until the song is merged into the play work files.
    const std::string x = std::to_string((6360 + 852 / 2) / 15), y = std::to_string(height - (1035 - 372 / 2) / 15);
    QCOMPARE(xdotool({"windowfocus", "--sync", window}).status, 0);
    auto workFile = [&](char which) {
      for (const std::string& name : WorkFiles(inst))
        if (name[7] == which) return inst + "/" + name;
      return std::string();
    };
    bool merged = WaitFor(120, [&] {
      if (!composer.Running()) return false;
      xdotool({"mousemove", "--window", window, x, y, "click", "1"});
      return WaitFor(5, [&] { return !workFile('B').empty(); });
    });
    QVERIFY2(merged, ("Play did not merge the song: " + Read(log)).c_str());
    // The merged song went into the play file and plays from there (the
    // reset file played there before).
    QVERIFY(WaitFor(30, [&] { return !workFile('C').empty() && Read(workFile('C')) == Read(workFile('B')); }));
    QCOMPARE(Read(workFile('C')).substr(0, 4), std::string("MThd"));
    QVERIFY(Read(workFile('C')) != Read(inst + "/kt_reset.mid"));
    QVERIFY(composer.Running());

    // A menu item by keys (Alt + the menu's letter, then the item's). The
    // menu may open only after the item's key was sent, so this tries
    // again (menus closed first) until `done` holds.
    auto chooseByKeys = [&](const char* menu, const char* item, const std::function<bool()>& done) {
      return WaitFor(90, [&] {
        // Without a window manager nothing gives the focus back to the
        // main window once a dialog has closed.
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "--clearmodifiers", menu});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        xdotool({"key", item});
        if (done()) return true;
        xdotool({"key", "Escape", "Escape"});
        return false;
      });
    };

    // Help > About Quavlet, then its OK button by Return.
    const std::string about = japanese ? "^Quavlet [^:]" : "^About Quavlet$";
    auto aboutShown = [&] { return xdotool({"search", "--onlyvisible", "--name", about}).status == 0; };
    QVERIFY2(chooseByKeys("alt+h", "a", [&] { return WaitFor(5, aboutShown); }),
             ("the About box did not open: " + Read(log)).c_str());
    if (const char* shot = std::getenv("QUAVLET_E2E_SCREENSHOT")) {  // to look at it by hand
      RunProgram({"env", "DISPLAY=" + display, "import", "-window", "root", shot});
    }
    QVERIFY(WaitFor(60, [&] {
      xdotool({"key", "Return"});
      return WaitFor(5, [&] { return !aboutShown(); });
    }));
    QVERIFY(composer.Running());

    // File > Exit Quavlet.
    int status = -1;
    bool closed = chooseByKeys("alt+f", "x", [&] { return (status = composer.Wait(5)) != -1; });
    if (!closed) {
      std::string windows = xdotool({"search", "--onlyvisible", "--name", "."}).output;
      QFAIL(("the composer did not close (windows left: " + windows + "): " + Read(log)).c_str());
    }
    QVERIFY2(status == 0, Read(log).c_str());
    QVERIFY2(WorkFiles(inst).empty(), inst.c_str());
    // Written back on closing, still naming the install folder (the
    // composer keeps its paths lower-cased and finds files whatever their
    // case), with the installer's user entries kept for the About box.
    QVERIFY(stdfs::last_write_time(ini) > iniWritten);
    QCOMPARE(fs::Resolve(Ini(ini, "Settings", "HomePath")), inst);
    QCOMPARE(fs::Resolve(Ini(ini, "Settings", "ModuleInit")), inst + "/kt_reset.mid");
  }

  // Installs into what the user types as the destination (a "~/" path),
  // `inst` being the folder that names.
  void Install(bool japanese, const QString& typed, const std::string& inst) {
    QVERIFY(platform::profile::WriteProfileString("intl", "iCountry", japanese ? "81" : "1"));
    std::vector<std::string> disks = LayOutOnSmallDiskettes();
    QVERIFY(disks.size() >= 2);

    setup::testing::RecordedBoxes boxes;
    setup::ModalAnswerQueue answers;
    QString offered;
    answers.Add([&](QWidget* w) {
      auto* d = qobject_cast<setup::DestinationDialog*>(w);
      if (!d) qFatal("expected the destination dialog");
      offered = d->ControlText(setup::DestinationDialog::kDirectoryEdit);
      Type(d, setup::DestinationDialog::kDirectoryEdit, typed);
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
    QCOMPARE(offered, QString::fromStdString(home_ + "/quavlet"));  // DefDir=C:\quavlet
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
    const std::string bin = fs::FolderOf(SETUP_PROGRAM);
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
    // Every phrase set built beside the programs is installed in its own
    // folder, its names file and all its phrases with it.
    int sets = 0;
    for (const fs::DirEntry& e : fs::ListDirectory(bin)) {
      const std::string built = bin + "/" + e.name;
      if (!e.isDirectory || !fs::IsFile(built + "/set.ini")) continue;
      ++sets;
      const std::string there = inst + "/" + e.name;
      QVERIFY2(Read(there + "/set.ini") == Read(built + "/set.ini"), there.c_str());
      QCOMPARE(fs::ListDirectory(there, "*.mid").size(), fs::ListDirectory(built, "*.mid").size());
    }
    QVERIFY(sets >= 3);
    QCOMPARE(Ini(ini, "User", "Name"), std::string(japanese ? "" : "Ada Lovelace"));
    QCOMPARE(Ini(ini, "User", "Organization"), std::string(japanese ? "" : "Analytical Engines"));
    QCOMPARE(Ini(windows_ + "/system.ini", "mciseq.drv", "disablewarning"), std::string("true"));
    bool composer = fs::IsFile(inst + "/quavlet1");
    // The association names the installed composer, in quotes when its
    // path holds a blank.
    const bool blank = inst.find(' ') != std::string::npos;
    const std::string association = Ini(windows_ + "/win.ini", "Extensions", "qvl");
    if (composer) {
      QCOMPARE(association, blank ? "\"" + inst + "/quavlet1\" ^.qvl" : inst + "/quavlet1 ^.qvl");
      auto read = progman::ReadAssociation(association);
      QVERIFY(read);
      QCOMPARE(read->program, inst + "/quavlet1");
    } else {
      QCOMPARE(association, std::string("(missing)"));
    }

    // The program group, as the installed Program Manager lists it.
    Outcome list = RunProgram({inst + "/progman", "--list"});
    QCOMPARE(list.status, 0);
    QVERIFY2(list.output.find("Quavlet (quavlet.grp)\n") != std::string::npos, list.output.c_str());
    const std::string helpFile = inst + "/quavlet1.hlp";
    QVERIFY2(list.output.find("WinHelp.exe " + (blank ? "\"" + helpFile + "\"" : helpFile)) !=
                 std::string::npos,
             list.output.c_str());
    // Its entries start the installed programs in the installed folder, so
    // they keep working once the diskettes are gone: the help entry runs
    // the installed viewer.
    using Words = std::vector<std::string>;
    bool helpEntry = false, composerEntry = false;
    for (const fs::DirEntry& e : fs::ListDirectory(root_ + "/data/applications", "*.desktop")) {
      std::string text = Read(root_ + "/data/applications/" + e.name);
      auto keys = progman::ReadDesktopEntry(text);
      // The composer's entry ends with the field code of the document it
      // is given; the program and its own arguments come before it.
      std::string execLine = keys["Exec"];
      if (execLine.size() > 3 && execLine.compare(execLine.size() - 3, 3, " %f") == 0)
        execLine.resize(execLine.size() - 3);
      auto exec = progman::SplitExec(execLine);
      QVERIFY2(exec, text.c_str());
      QVERIFY2(text.find(disks[0]) == std::string::npos, text.c_str());
      QCOMPARE(keys["Path"], inst);
      if (text.find("quavlet1.hlp") != std::string::npos) {
        helpEntry = true;
        QCOMPARE(*exec, (Words{inst + "/winhelp", helpFile}));
      } else if (exec->front() == inst + "/quavlet1") {
        composerEntry = true;
      }
    }
    QVERIFY(helpEntry);
    QCOMPARE(composerEntry, composer);
    if (composer) {
      QVERIFY2(list.output.find("\t" + inst + "/quavlet1") != std::string::npos, list.output.c_str());
      // The association reached the desktop: the composer's entry opens
      // songs with its picture, and it is their default application.
      std::string entry;
      for (const fs::DirEntry& e : fs::ListDirectory(root_ + "/data/applications", "*.desktop")) {
        std::string text = Read(root_ + "/data/applications/" + e.name);
        if (text.find("MimeType=application/x-quavlet-song;") == std::string::npos) continue;
        QVERIFY2(entry.empty(), text.c_str());
        entry = e.name;
        std::string execLine = progman::ReadDesktopEntry(text)["Exec"];
        QVERIFY2(execLine.size() > 3 && execLine.compare(execLine.size() - 3, 3, " %f") == 0, text.c_str());
        auto exec = progman::SplitExec(execLine.substr(0, execLine.size() - 3));
        QVERIFY2(exec && *exec == Words{inst + "/quavlet1"}, text.c_str());
        std::size_t icon = text.find("\nIcon=");
        QVERIFY2(icon != std::string::npos, text.c_str());
        std::string picture = text.substr(icon + 6, text.find('\n', icon + 1) - icon - 6);
        QVERIFY2(fs::IsFile(picture) && picture.rfind(inst + "/", 0) == 0 && fs::EntryName(picture) == "quavlet1.svg",
                 text.c_str());
      }
      QVERIFY2(!entry.empty(), "no menu entry opens songs");
      QVERIFY(fs::IsFile(root_ + "/data/mime/packages/quavlet.xml"));
      QVERIFY(Read(root_ + "/data/mime/globs2").find("application/x-quavlet-song:*.qvl") != std::string::npos);
      QVERIFY2(Read(root_ + "/config/mimeapps.list").find("application/x-quavlet-song=" + entry + ";") !=
                   std::string::npos,
               Read(root_ + "/config/mimeapps.list").c_str());
      // "Open With" lists offer it: the menu folder's MIME cache names it.
      const std::string cache = Read(root_ + "/data/applications/mimeinfo.cache");
      QVERIFY2(cache.find("\napplication/x-quavlet-song=" + entry + ";") != std::string::npos, cache.c_str());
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
      PlaysInstalledComposer(inst, songs[0].name, japanese);
      if (QTest::currentTestFailed()) return;
      // The About box shows who installed it.
      QCOMPARE(Ini(ini, "User", "Name"), std::string(japanese ? "" : "Ada Lovelace"));
      QCOMPARE(Ini(ini, "User", "Organization"), std::string(japanese ? "" : "Analytical Engines"));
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

  // A compressed file on a copy of disk 2 with bytes flipped past its
  // header, so that it still expands, to other bytes: the installer says
  // it is damaged (message 1022, Retry and Cancel), and Cancel leaves no
  // damaged file at its target, nor anything of it beside.
  void damagedFileOnTheSecondDiskIsRefused() {
    QVERIFY(platform::profile::WriteProfileString("intl", "iCountry", "1"));
    std::vector<std::string> disks = LayOutOnSmallDiskettes();
    QVERIFY(disks.size() >= 2);
    const std::string copy = root_ + "/Disk 2 copy #2 @ 複製";
    stdfs::copy(disks[1], copy, stdfs::copy_options::recursive);
    disks::testing::Row damaged;
    std::string flipped;
    for (const disks::testing::Row& row : disks::testing::ReadListing(out_)) {
      const std::string path = copy + "/" + row.onDisk;
      if (row.disk != 2 || !row.IsInstalled() || !platform::lz::IsCompressed(path)) continue;
      const std::string packed = Read(path), expanded = disks::testing::Expand(path);
      std::string trial = packed;
      int flips = 0;
      for (std::size_t i = 14 + packed.size() / 2; i < packed.size() && flips < 16; ++i) {
        trial[i] = static_cast<char>(trial[i] ^ 0x10);
        QVERIFY(fs::WriteFile(path, trial));
        std::string now = disks::testing::Expand(path);
        if (now.rfind("(cannot expand", 0) == 0 || now.size() != expanded.size()) {
          trial[i] = packed[i];  // that one breaks the expansion itself
        } else {
          ++flips;
        }
      }
      QVERIFY(fs::WriteFile(path, trial));
      if (flips > 0 && disks::testing::Expand(path) != expanded) {
        damaged = row;
        flipped = path;
        break;
      }
      QVERIFY(fs::WriteFile(path, packed));
    }
    QVERIFY2(!flipped.empty(), "no compressed file on disk 2 to damage");

    setup::testing::RecordedBoxes boxes;
    boxes.decide = [](const platform::widgets::MessageBoxRequest& r) {
      using platform::widgets::kMbRetryCancel;
      if ((r.style & 0xF) == platform::widgets::kMbYesNo) return platform::widgets::kIdYes;  // 1005
      return (r.style & 0xF) == kMbRetryCancel ? platform::widgets::kIdCancel : platform::widgets::kIdOk;
    };
    setup::ModalAnswerQueue answers;
    answers.Add([&](QWidget* w) {
      auto* d = qobject_cast<setup::DestinationDialog*>(w);
      if (!d) qFatal("expected the destination dialog");
      Type(d, setup::DestinationDialog::kDirectoryEdit, QStringLiteral("~/Damaged Inst"));
      Type(d, setup::DestinationDialog::kNameEdit, QStringLiteral("Ada Lovelace"));
      Type(d, setup::DestinationDialog::kOrganizationEdit, QStringLiteral("Analytical Engines"));
      Click(d, setup::DestinationDialog::kOkButton);
    });
    answers.Add([&](QWidget* w) {
      auto* prompt = qobject_cast<setup::InsertDiskDialog*>(w);
      if (!prompt) qFatal("expected the disk prompt");
      // (Set, not typed: key clicks carry no Japanese.)
      static_cast<QLineEdit*>(prompt->Control(setup::InsertDiskDialog::kSourceEdit))->setText(QString::fromStdString(copy));
      Click(prompt, setup::InsertDiskDialog::kOkButton);
    });
    setup::RunOptions options;
    options.programDir = disks[0];
    options.helpViewer = disks[0] + "/winhelp";
    QCOMPARE(int(setup::RunSetup(options)), int(setup::RunEnd::kCopyCancelled));
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.pending(), std::size_t{0});
    const QStringList want{QString::fromStdString(setup::FormatSetupString(setup::kMsgFileDamaged, {flipped})),
                           QString::fromStdString(setup::LoadSetupString(setup::kMsgCancelQuestion)),
                           QString::fromStdString(setup::LoadSetupString(setup::kMsgInstallCancelled))};
    QCOMPARE(boxes.texts(), want);
    QCOMPARE(boxes.shown[0].style & 0xF, platform::widgets::kMbRetryCancel);
    const std::string inst = home_ + "/Damaged Inst";
    const std::string target = inst + "/" + damaged.installed;
    QVERIFY2(!fs::Exists(target), target.c_str());
    for (const fs::DirEntry& e : fs::ListDirectory(fs::FolderOf(target)))
      QVERIFY2(!fs::IsReplacementTemporary(e.name), e.name.c_str());
    // What came before it on the disk is installed.
    QVERIFY(fs::IsFile(inst + "/progman"));
  }

  // A destination typed in lower case stays so, and "~/" is the home
  // folder.
  void installsInEnglish() { Install(false, QStringLiteral("~/quavlet"), home_ + "/quavlet"); }
  void installsInJapanese() { Install(true, QStringLiteral("~/quavlet"), home_ + "/quavlet"); }
  // Two folders deep, the first one new, with blanks and capitals.
  void installsTwoFoldersDeepInEnglish() {
    Install(false, QStringLiteral("~/My Songs/Quavlet Inst"), home_ + "/My Songs/Quavlet Inst");
  }
  void installsTwoFoldersDeepInJapanese() {
    Install(true, QStringLiteral("~/My Songs/Quavlet Inst"), home_ + "/My Songs/Quavlet Inst");
  }
};

QTEST_MAIN(InstallTest)
#include "install_test.moc"
