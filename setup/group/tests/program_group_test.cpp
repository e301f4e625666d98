// The installer's program group over real sockets, against our progman
// and against test servers that answer as told.
#include "setup/group/program_group.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <filesystem>
#include <thread>

#include "platform/dde/testing/private_session.h"
#include "platform/dde/testing/thread_server.h"
#include "platform/fs/fs.h"
#include "platform/progman/desktop.h"

using namespace setup::group;
using platform::dde::kAckPositive;
using platform::dde::testing::ThreadServer;
using namespace std::chrono_literals;
namespace stdfs = std::filesystem;

namespace {

// Checks the command texts, the path strings that go into them, and the whole conversation that
// carries them to a Program Manager server. The plain tests call the builders directly. The
// GroupTest fixture lays out an installed tree, turns it into a ProgramGroup and passes it to
// BuildProgramGroup. What answers is either the real progman, started through Options and recorded
// in started_, or a ThreadServer whose callback picks each acknowledgement. A test that waits for
// progman itself must set started_ back to 0; otherwise TearDown stops and reaps it.
TEST(Commands, AreTheTextsProgramManagerReads) {
  ProgramGroup group{"Music Tools", "MUSIC.GRP", {}};
  EXPECT_EQ(CreateGroupCommand(group), "[CreateGroup(Music Tools,MUSIC.GRP)]");
  group.groupFile.clear();
  EXPECT_EQ(CreateGroupCommand(group), "[CreateGroup(Music Tools)]");
  // Item fields keep their places: an empty icon path still leaves its two commas, as the second
  // case shows, whereas the group command above drops the comma together with an empty file name.
  EXPECT_EQ(AddItemCommand({"/opt/q/quavlet1", "Quavlet", "/opt/q/./quavlet1", 2}),
            "[AddItem(/opt/q/quavlet1,Quavlet,/opt/q/./quavlet1,2)]");
  // The command syntax's own delimiters are quoted.
  EXPECT_EQ(AddItemCommand({"/opt/a,b/x", "Read Me (EN)", "", -1}),
            "[AddItem(\"/opt/a,b/x\",\"Read Me (EN)\",,-1)]");
}

// The two results treat a subdirectory of "." differently: the command line drops it, while the
// icon path keeps it as "/./". The WinHelp.exe prefix depends on the name's ending in either case,
// so guide.hlp gets it and HLP.EXE does not.
TEST(ItemPaths, FollowTheDirEntriesOfTheScript) {
  struct Case {
    const char* installDir;
    const char* program;
    std::optional<std::string> programSubdir;
    // When this is empty, the icon path is built from the program instead, including any
    // WinHelp.exe prefix.
    const char* icon;
    std::optional<std::string> iconSubdir;
    const char* commandLine;
    const char* iconPath;
  } cases[] = {
      {"/opt/quavlet", "QUAVLET1.EXE", ".", "", ".", "/opt/quavlet/QUAVLET1.EXE",
       "/opt/quavlet/./QUAVLET1.EXE"},
      {"/opt/quavlet/", "SONGWELD", "BIN", "QICON.ICO", "DATA\\ICONS", "/opt/quavlet/BIN/SONGWELD",
       "/opt/quavlet/DATA\\ICONS/QICON.ICO"},
      {"/opt/quavlet", "README.HLP", ".", "", ".", "WinHelp.exe /opt/quavlet/README.HLP",
       "WinHelp.exe /opt/quavlet/./README.HLP"},
      {"/opt/quavlet", "guide.hlp", "DOC", "", "DOC", "WinHelp.exe /opt/quavlet/DOC/guide.hlp",
       "WinHelp.exe /opt/quavlet/DOC/guide.hlp"},
      {"/opt/quavlet", "HLP.EXE", ".", "", ".", "/opt/quavlet/HLP.EXE", "/opt/quavlet/./HLP.EXE"},
      // A file without a dir entry: nothing inserted.
      {"/opt/quavlet", "X.EXE", std::nullopt, "", std::nullopt, "/opt/quavlet/X.EXE",
       "/opt/quavlet/X.EXE"},
      // A path with a blank, a comma or a parenthesis is one quoted word.
      {"/home/u/My Songs/Quavlet Inst", "QUAVLET1.EXE", ".", "", ".",
       "\"/home/u/My Songs/Quavlet Inst/QUAVLET1.EXE\"",
       "\"/home/u/My Songs/Quavlet Inst/./QUAVLET1.EXE\""},
      {"/home/u/My Songs/", "README.HLP", ".", "", ".", "WinHelp.exe \"/home/u/My Songs/README.HLP\"",
       "WinHelp.exe \"/home/u/My Songs/./README.HLP\""},
      {"/opt/a,b", "X.EXE", "BIN", "", "BIN", "\"/opt/a,b/BIN/X.EXE\"", "\"/opt/a,b/BIN/X.EXE\""},
      {"/opt/Quavlet(1)", "X.EXE", ".", "", ".", "\"/opt/Quavlet(1)/X.EXE\"",
       "\"/opt/Quavlet(1)/./X.EXE\""},
      {"/opt/#音楽@Q's", "X.EXE", ".", "", ".", "/opt/#音楽@Q's/X.EXE", "/opt/#音楽@Q's/./X.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ItemPaths p = BuildItemPaths(c.installDir, c.program, c.programSubdir, c.icon, c.iconSubdir);
    EXPECT_EQ(p.commandLine, c.commandLine);
    EXPECT_EQ(p.iconPath, c.iconPath);
  }
}

// A private runtime, data and config directory, and an installed tree.
class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = session_.root();
    MakeApp(root_ + "/app");
    bin_ = platform::dde::testing::PrivateSession::BinDirectory();
  }
  // An installed tree at `dir`.
  void MakeApp(const std::string& dir) {
    // MusicGroup and the expectations read app_, so a test that wants another folder must call
    // this before it builds its group.
    app_ = dir;
    stdfs::create_directories(app_ + "/BIN");
    // The files are lower case and have no .EXE, while MusicGroup asks for QUAVLET1.EXE and
    // SONGWELD. The tests against the real progman rely on it finding the installed file behind
    // such a name.
    for (const char* f : {"quavlet1", "quavlet1.png", "readme.hlp", "BIN/songweld"})
      ASSERT_TRUE(platform::fs::WriteFile(app_ + "/" + f, "x"));
  }
  void TearDown() override {
    // The check matters because kill with pid 0 would signal the test's own process group. A pid
    // that was already waited for must not get here either, since the system may have given it to
    // another process.
    if (started_ > 0) {
      kill(started_, SIGTERM);
      waitpid(started_, nullptr, 0);
    }
  }

  ProgramGroup MusicGroup(std::string groupFile) {
    ProgramGroup g{"Music Tools", std::move(groupFile), {}};
    auto add = [&](const char* program, const char* subdir, const char* title) {
      // The empty icon name makes the program's own path the icon path, so the same subdirectory
      // is passed for both.
      ItemPaths p = BuildItemPaths(app_, program, std::string(subdir), "", std::string(subdir));
      g.items.push_back({p.commandLine, title, p.iconPath, 0});
    };
    // Tests depend on this order: items[2] is Read Me, and Song Weld is the second item sent.
    add("QUAVLET1.EXE", ".", "Quavlet");
    add("SONGWELD", "BIN", "Song Weld");
    add("README.HLP", ".", "Read Me");
    return g;
  }

  // The menu entries Program Manager made, by name, each checked by
  // desktop-file-validate on the way (the folder's MIME cache beside them is
  // no entry).
  std::map<std::string, std::map<std::string, std::string>> MenuEntries() {
    std::map<std::string, std::map<std::string, std::string>> items;
    for (auto& e : stdfs::directory_iterator(root_ + "/data/applications")) {
      if (e.path().extension() != ".desktop") continue;
      auto keys = progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(e.path().string()));
      items[keys["Name"]] = keys;
      EXPECT_EQ(std::system(("desktop-file-validate '" + e.path().string() + "'").c_str()), 0);
    }
    return items;
  }

  Options Quick() {
    Options o;
    o.serverProgram = bin_ + "/progman";
    // Points into the fixture, so that TearDown can find a server even when the test stops at a
    // failed assertion.
    o.startedServer = &started_;
    return o;
  }

  platform::dde::testing::PrivateSession session_;
  std::string root_, app_, bin_;
  pid_t started_ = 0;
};

TEST_F(GroupTest, StartsProgmanWhenNobodyAnswersAndMakesTheGroup) {
  for (std::string groupFile : {"MUSIC.GRP", ""}) {
    SCOPED_TRACE(groupFile);
    // Without this, the second pass would count the menu entries of the first.
    stdfs::remove_all(root_ + "/data");
    started_ = 0;
    EXPECT_EQ(ClosingMessage(BuildProgramGroup(MusicGroup(groupFile), Quick())), kMsgGroupMade);
    ASSERT_GT(started_, 0);
    // progman leaves once its client has gone.
    int status = 0;
    // No signal is sent and the wait has no time limit: the exit status of 0 below shows that
    // progman ended by itself, and one that stayed would hang the test.
    ASSERT_EQ(waitpid(started_, &status, 0), started_);
    started_ = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto items = MenuEntries();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items["Quavlet"]["Exec"], app_ + "/quavlet1");
    EXPECT_EQ(items["Quavlet"]["Icon"], app_ + "/./quavlet1.png");
    EXPECT_EQ(items["Song Weld"]["Exec"], app_ + "/BIN/songweld");
    // The viewer's path is quoted when the program folder holds a blank.
    EXPECT_EQ(progman::SplitExec(items["Read Me"]["Exec"]),
              (std::vector<std::string>{bin_ + "/winhelp", app_ + "/readme.hlp"}));
    EXPECT_EQ(items["Read Me"]["X-Progman-CommandLine"], "WinHelp.exe " + app_ + "/README.HLP");

    auto dirs = stdfs::directory_iterator(root_ + "/data/desktop-directories");
    auto dir = progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(dirs->path().string()));
    EXPECT_EQ(dir["Name"], "Music Tools");
    EXPECT_EQ(dir["X-Progman-GroupFile"], groupFile);
  }
}

// Installed below folders whose names hold what the command syntax and
// the command line use themselves, the menu entries still start the
// installed files.
TEST_F(GroupTest, PathsWithBlanksCommasAndParenthesesReachTheMenuWhole) {
  MakeApp(root_ + "/My Songs, (new)/Quavlet Inst");
  ProgramGroup group = MusicGroup("MUSIC.GRP");
  // BuildItemPaths has already quoted the path, so the command adds no second pair of quotes,
  // although the field holds a comma and parentheses.
  EXPECT_EQ(AddItemCommand(group.items[2]),
            "[AddItem(WinHelp.exe \"" + app_ + "/README.HLP\",Read Me,WinHelp.exe \"" + app_ +
                "/./README.HLP\",0)]");
  EXPECT_EQ(BuildProgramGroup(group, Quick()), 1);
  ASSERT_GT(started_, 0);
  ASSERT_EQ(waitpid(started_, nullptr, 0), started_);
  started_ = 0;
  auto items = MenuEntries();
  ASSERT_EQ(items.size(), 3u);
  using Words = std::vector<std::string>;
  // Split before comparing, so the test requires one whole word without fixing how Exec quotes it.
  EXPECT_EQ(progman::SplitExec(items["Quavlet"]["Exec"]), Words{app_ + "/quavlet1"});
  EXPECT_EQ(items["Quavlet"]["Path"], app_);
  EXPECT_EQ(items["Quavlet"]["Icon"], app_ + "/./quavlet1.png");
  EXPECT_EQ(progman::SplitExec(items["Song Weld"]["Exec"]), Words{app_ + "/BIN/songweld"});
  EXPECT_EQ(progman::SplitExec(items["Read Me"]["Exec"]),
            (Words{bin_ + "/winhelp", app_ + "/readme.hlp"}));
  EXPECT_EQ(items["Read Me"]["Path"], app_);
}

TEST_F(GroupTest, NoServerAtAll) {
  Options o = Quick();
  o.serverProgram = root_ + "/no-such-progman";
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(ClosingMessage(BuildProgramGroup(MusicGroup("MUSIC.GRP"), o)), kMsgGroupNotMade);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
  EXPECT_FALSE(stdfs::exists(root_ + "/data/applications"));

  // A program that starts but never serves is waited for a bounded time.
  o.serverProgram = root_ + "/mute";
  // With exec, sleep takes over the shell's process, so the pid in started_ is the sleeper itself
  // and the SIGTERM in TearDown ends it.
  ASSERT_TRUE(platform::fs::WriteFile(o.serverProgram, "#!/bin/sh\nexec sleep 10\n"));
  stdfs::permissions(o.serverProgram, stdfs::perms::owner_all);
  o.startTimeout = 300ms;
  begin = std::chrono::steady_clock::now();
  EXPECT_EQ(BuildProgramGroup(MusicGroup(""), o), 0);
  // The lower bound shows that the timeout was really waited out, the upper one that the ten
  // seconds of sleep were not.
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
  EXPECT_GT(started_, 0);
}

TEST_F(GroupTest, RefusedGroupSendsNoItem) {
  ThreadServer server("PROGMAN", "PROGMAN", true, [](const std::string& c) -> std::uint16_t {
    return c.rfind("[CreateGroup", 0) == 0 ? 0 : kAckPositive;
  });
  EXPECT_EQ(BuildProgramGroup(MusicGroup("MUSIC.GRP"), Quick()), 0);
  // A server that answers, even with a refusal, keeps progman from being started.
  EXPECT_EQ(started_, 0);
  EXPECT_EQ(server.commands(), std::vector<std::string>{"[CreateGroup(Music Tools,MUSIC.GRP)]"});
  // The server's thread may count the terminate only after BuildProgramGroup has returned, so the
  // count is polled.
  EXPECT_TRUE(ThreadServer::WaitFor([&] { return server.terminates == 1; }));
}

TEST_F(GroupTest, RefusedItemStopsTheRest) {
  ThreadServer server("PROGMAN", "PROGMAN", true, [](const std::string& c) -> std::uint16_t {
    return c.find("Song Weld") == std::string::npos ? kAckPositive : 0;
  });
  EXPECT_EQ(BuildProgramGroup(MusicGroup(""), Quick()), 0);
  auto commands = server.commands();
  // The group, Quavlet and the refused Song Weld; Read Me is never sent.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0], "[CreateGroup(Music Tools)]");
  EXPECT_EQ(commands[1].rfind("[AddItem(" + app_ + "/QUAVLET1.EXE,Quavlet,", 0), 0u);
  EXPECT_NE(commands[2].find("Song Weld"), std::string::npos);

  // Data nobody asked for does not stand in for an acknowledgement.
  server.dataBeforeAck = true;
  EXPECT_EQ(BuildProgramGroup(ProgramGroup{"Data", "", {{"/x", "X", "", 0}}}, Quick()), 1);
  // The three commands from before plus one group and one item.
  EXPECT_EQ(server.commands().size(), 5u);

  // With no items the group command alone decides.
  ProgramGroup bare{"Empty", "", {}};
  EXPECT_EQ(BuildProgramGroup(bare, Quick()), 1);
}

TEST_F(GroupTest, FirstOfTwoServersWinsTheOtherIsTerminatedAtOnce) {
  ThreadServer a, b;
  std::unique_ptr<DdeClientWindow> window = DdeClientWindow::Create("PROGMAN", "PROGMAN", Quick());
  ASSERT_TRUE(window);
  EXPECT_NE(window->server(), 0);
  // Before any command, exactly one of them has been sent away.
  EXPECT_TRUE(ThreadServer::WaitFor([&] { return a.terminates + b.terminates == 1; }));
  // Either server may win, so the roles are read from which one was terminated.
  ThreadServer& loser = a.terminates == 1 ? a : b;
  ThreadServer& winner = a.terminates == 1 ? b : a;
  EXPECT_EQ(window->SendExecute("[CreateGroup(Two)]"), 1);
  EXPECT_EQ(window->SendExecute("[AddItem(/x)]"), 1);  // the loser's answer ended nothing
  window.reset();
  EXPECT_EQ(winner.commands(), (std::vector<std::string>{"[CreateGroup(Two)]", "[AddItem(/x)]"}));
  EXPECT_TRUE(loser.commands().empty());
  EXPECT_TRUE(ThreadServer::WaitFor([&] { return winner.terminates == 1; }));

  EXPECT_EQ(BuildProgramGroup(MusicGroup("MUSIC.GRP"), Quick()), 1);
  // Two commands came from the window above and four from this group: one CreateGroup and three
  // items. The sum is used because the winner may be the other server this time.
  EXPECT_EQ(a.commands().size() + b.commands().size(), 2u + 4u);
}

TEST_F(GroupTest, SilentOrVanishingServerYieldsZero) {
  // An acknowledgement that does not come in time.
  {
    ThreadServer slow("PROGMAN", "PROGMAN", true, [](const std::string&) -> std::uint16_t {
      // Three times the client's 200ms limit, so the positive answer comes too late to count.
      std::this_thread::sleep_for(600ms);
      return kAckPositive;
    });
    Options o = Quick();
    o.ackTimeout = 200ms;
    EXPECT_EQ(BuildProgramGroup(MusicGroup(""), o), 0);
    EXPECT_EQ(slow.commands().size(), 1u);
  }
  // A server that goes away in mid-conversation.
  auto gone = std::make_unique<ThreadServer>();
  std::unique_ptr<DdeClientWindow> window = DdeClientWindow::Create("PROGMAN", "PROGMAN", Quick());
  ASSERT_TRUE(window);
  // The window is already connected, so the loss shows up in SendExecute and not in Create.
  gone.reset();
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(window->SendExecute("[CreateGroup(Gone)]"), 0);
  window.reset();
  // The limit covers both the failed command and the closing of a window whose server is gone.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
}

TEST_F(GroupTest, NoPrivateRuntimeDirectoryMeansNoWindow) {
  stdfs::permissions(root_ + "/runtime", stdfs::perms::all);
  // Made beforehand and opened to everyone, so the client meets an existing directory with the
  // wrong permissions instead of creating its own.
  stdfs::create_directories(root_ + "/runtime/dde");
  stdfs::permissions(root_ + "/runtime/dde", stdfs::perms::all);
  EXPECT_FALSE(DdeClientWindow::Create("PROGMAN", "PROGMAN", Quick()));
  EXPECT_EQ(BuildProgramGroup(MusicGroup(""), Quick()), 0);
  // The call fails without trying to start progman.
  EXPECT_EQ(started_, 0);
}

}  // namespace
