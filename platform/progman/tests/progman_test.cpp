// The progman program over real sockets, in private XDG directories.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/dde/dde.h"
#include "platform/dde/testing/deaf_client.h"
#include "platform/dde/testing/private_session.h"
#include "platform/fs/fs.h"
#include "platform/progman/document_types.h"
#include "platform/progman/desktop.h"
#include "platform/progman/groups.h"
#include "platform/testing/shell.h"
#include "platform/text/text.h"

// Start hands this to posix_spawn, so progman gets the environment as it stands at that moment,
// including what a test has set with setenv before.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using namespace platform::dde;

namespace stdfs = std::filesystem;
using platform::testing::ShellQuote;

std::string BinDir() { return platform::dde::testing::PrivateSession::BinDirectory(); }

// Runs a command, returning its exit status and output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  std::string out;
  // The command goes through a shell, so callers quote their paths with ShellQuote. Standard error
  // is merged in because the validator's complaints and progman's own messages are checked in the
  // output.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  int status = pclose(p);
  if (output) *output = out;
  // A command ended by a signal has no exit status; -1 differs from every real one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgmanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = session_.root();
    app_ = root_ + "/app";
    stdfs::create_directories(app_ + "/bin");
    for (const char* f : {"quavlet1", "quavlet1.svg", "readme.hlp", "bin/songweld"})
      ASSERT_TRUE(platform::fs::WriteFile(app_ + "/" + f, "x"));
  }
  void TearDown() override {
    // pid_ is -1 when nothing was started or the child was already reaped. The check matters,
    // because kill with -1 would signal every process it may reach.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Start() {
    std::string path = BinDir() + "/progman";
    char* argv[] = {path.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ), 0);
    // Up to half a minute: a sanitizer build on a busy machine starts slowly.
    for (int i = 0; i < 3000; ++i) {
      // The first entry in the socket directory is the sign that progman listens; opening a
      // conversation earlier could find no server.
      if (stdfs::exists(root_ + "/runtime/dde") && !stdfs::is_empty(root_ + "/runtime/dde")) return;
      std::this_thread::sleep_for(10ms);
    }
    FAIL() << "progman did not start listening";
  }

  // Opens a conversation; the server's peer id.
  PeerId Open(Client& client) {
    // Exactly one server may answer. The acknowledgement then tells its peer id, which each later
    // message needs; 0 means that none came.
    EXPECT_EQ(client.Initiate("PROGMAN", "PROGMAN"), 1);
    auto ack = client.Take(2000ms, WM_DDE_ACK);
    EXPECT_TRUE(ack);
    return ack ? ack->peer : 0;
  }

  // Executes a command; whether it was accepted.
  bool Execute(Client& client, PeerId server, const std::string& command) {
    Message m;
    m.type = WM_DDE_EXECUTE;
    m.text = command;
    EXPECT_TRUE(client.Post(server, m));
    auto ack = client.Take(5000ms, WM_DDE_ACK, server);
    EXPECT_TRUE(ack) << command;
    // Refusal and silence are kept apart: a refused command has status 0 and just returns false,
    // while a missing answer also fails the test.
    return ack && (ack->status & kAckPositive);
  }

  // The files of a folder (those whose name ends with `suffix`), sorted.
  std::vector<std::string> Files(const std::string& dir, const std::string& suffix = "") {
    std::vector<std::string> out;
    if (stdfs::exists(dir))
      for (auto& e : stdfs::directory_iterator(dir))
        if (e.path().string().ends_with(suffix)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // The installer's association in WIN.INI and the MIME type it installed;
  // then a group whose first item starts the associated program, made by a
  // Program Manager whose PATH is `path` (empty: this one's).
  void AddAssociatedItems(const std::string& path = "") {
    const char* oldWindir = std::getenv("QUAVLET_WINDIR");
    std::string savedWindir = oldWindir ? oldWindir : "";
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    ::setenv("QUAVLET_WINDIR", (root_ + "/windows").c_str(), 1);
    if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(platform::fs::MakeDirectories(root_ + "/windows", platform::fs::Target::kAsGiven));
    ASSERT_TRUE(platform::fs::WriteFile(root_ + "/windows/win.ini",
                                        "[Extensions]\r\nQVL=" + app_ + "/QUAVLET1.EXE ^.QVL\r\n"
                                        "txt=/usr/bin/editor ^.txt\r\n"));
    ASSERT_TRUE(platform::fs::MakeDirectories(root_ + "/data/mime", platform::fs::Target::kAsGiven));
    ASSERT_TRUE(platform::fs::WriteFile(root_ + "/data/mime/globs2",
                                        "# comment\n50:text/x-other:*.qv\n50:application/x-quavlet-song:*.qvl\n"));
    Start();
    ::setenv("PATH", savedPath.c_str(), 1);
    Client client;
    PeerId server = Open(client);
    ASSERT_TRUE(Execute(client, server, "[CreateGroup(Quavlet,QUAVLET.GRP)]"));
    ASSERT_TRUE(Execute(client, server, "[AddItem(" + app_ + "/QUAVLET1.EXE,Quavlet," + app_ + "/QUAVLET1.EXE,0)]"));
    ASSERT_TRUE(Execute(client, server, "[AddItem(" + app_ + "/BIN/SONGWELD,Song Weld,,1)]"));
    ASSERT_TRUE(Execute(client, server, "[AddItem(WinHelp.exe " + app_ + "/README.HLP,Read Me,,0)]"));
    if (oldWindir) ::setenv("QUAVLET_WINDIR", savedWindir.c_str(), 1); else ::unsetenv("QUAVLET_WINDIR");
  }

  platform::dde::testing::PrivateSession session_;
  std::string root_, app_;
  pid_t pid_ = -1;
};

TEST_F(ProgmanTest, MakesMenuEntriesThatValidate) {
  Start();
  Client client;
  PeerId server = Open(client);
  ASSERT_TRUE(Execute(client, server, "[CreateGroup(Music Tools,MUSIC.GRP)]"));
  ASSERT_TRUE(Execute(client, server,
                      "[AddItem(" + app_ + "/QUAVLET1.EXE,Quavlet,"  + app_ + "/./QUAVLET1.EXE,0)]"));
  ASSERT_TRUE(Execute(client, server, "[AddItem(" + app_ + "/BIN/SONGWELD,Song Weld,,1)]"));
  ASSERT_TRUE(Execute(client, server,
                      "[AddItem(WinHelp.exe " + app_ + "/README.HLP,Read Me,WinHelp.exe " + app_ +
                          "/./README.HLP,0)]"));
  // A title full of what a shell or a launcher would act on.
  ASSERT_TRUE(Execute(client, server,
                      "[AddItem(\"" + app_ + "/quavlet1 $(touch " + root_ + "/pwned) `id` %f\",Odd $HOME)]"));

  auto apps = Files(root_ + "/data/applications", ".desktop");
  ASSERT_EQ(apps.size(), 4u);
  auto dirs = Files(root_ + "/data/desktop-directories");
  ASSERT_EQ(dirs.size(), 1u);
  auto menus = Files(root_ + "/config/menus/applications-merged");
  ASSERT_EQ(menus.size(), 1u);

  std::string out;
  for (const auto& f : apps) EXPECT_EQ(RunCommand("desktop-file-validate " + ShellQuote(f), &out), 0) << f << out;
  EXPECT_EQ(RunCommand("desktop-file-validate " + ShellQuote(dirs[0]), &out), 0) << out;
  std::string menu = platform::fs::ReadFileOrThrow(menus[0]);
  EXPECT_NE(menu.find("<Directory>" + stdfs::path(dirs[0]).filename().string() + "</Directory>"),
            std::string::npos);

  std::map<std::string, std::map<std::string, std::string>> byName;
  for (const auto& f : apps) {
    auto keys = progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(f));
    byName[keys["Name"]] = keys;
    EXPECT_NE(menu.find("<Category>" + keys["Categories"].substr(0, keys["Categories"].size() - 1)),
              std::string::npos);
  }
  EXPECT_EQ(byName["Quavlet"]["Exec"], app_ + "/quavlet1");
  EXPECT_EQ(byName["Quavlet"]["Path"], app_);
  EXPECT_EQ(byName["Quavlet"]["Icon"], app_ + "/./quavlet1.svg");
  EXPECT_EQ(byName["Song Weld"]["Exec"], app_ + "/bin/songweld");
  EXPECT_EQ(byName["Song Weld"].count("Icon"), 0u);
  // The viewer's path is quoted when the program folder holds a blank.
  auto help = progman::SplitExec(byName["Read Me"]["Exec"]);
  ASSERT_TRUE(help);
  EXPECT_EQ(*help, (std::vector<std::string>{BinDir() + "/winhelp", app_ + "/readme.hlp"}));
  EXPECT_EQ(byName["Read Me"]["Icon"], "help-browser");
  auto odd = progman::SplitExec(byName["Odd $HOME"]["Exec"]);
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd, (std::vector<std::string>{app_ + "/quavlet1", "$(touch", root_ + "/pwned)",
                                             "`id`", "%f"}));
  EXPECT_FALSE(stdfs::exists(root_ + "/pwned"));

  // The list shows what was made.
  EXPECT_EQ(RunCommand(ShellQuote(BinDir() + "/progman") + " --list", &out), 0);
  EXPECT_NE(out.find("Music Tools (MUSIC.GRP)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Read Me\tWinHelp.exe " + app_ + "/README.HLP"), std::string::npos) << out;
  EXPECT_NE(out.find("  Quavlet\t" + app_ + "/QUAVLET1.EXE"), std::string::npos) << out;
}

TEST_F(ProgmanTest, ProgramAssociatedInWinIniOpensItsDocuments) {
  AddAssociatedItems();
  if (HasFatalFailure()) return;

  std::map<std::string, std::map<std::string, std::string>> byName;
  std::string out;
  for (const auto& f : Files(root_ + "/data/applications", ".desktop")) {
    EXPECT_EQ(RunCommand("desktop-file-validate " + ShellQuote(f), &out), 0) << f << out;
    auto keys = progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(f));
    byName[keys["Name"]] = keys;
  }
  EXPECT_EQ(byName["Quavlet"]["Exec"], app_ + "/quavlet1 %f");
  // "Open With" lists offer it: the folder's MIME cache names it for songs,
  // and nothing else.
  std::string cache;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/data/applications/mimeinfo.cache", cache));
  EXPECT_NE(cache.find("\napplication/x-quavlet-song=" + progman::DesktopFileName("Quavlet", "Quavlet") + ";\n"),
            std::string::npos)
      << cache;
  EXPECT_EQ(cache.find("Song"), std::string::npos) << cache;
  EXPECT_EQ(byName["Quavlet"]["MimeType"], "application/x-quavlet-song;");
  EXPECT_EQ(byName["Quavlet"]["Icon"], app_ + "/quavlet1.svg");
  // The installer names the entry it makes the default by the same rule.
  EXPECT_TRUE(stdfs::exists(root_ + "/data/applications/" + progman::DesktopFileName("Quavlet", "Quavlet")));
  for (const char* other : {"Song Weld", "Read Me"}) {
    EXPECT_EQ(byName[other].count("MimeType"), 0u) << other;
    EXPECT_EQ(byName[other]["Exec"].find('%'), std::string::npos) << other;
  }
}

// Without desktop-file-utils the entry is still written with the types it
// opens (the installer's default application then opens songs); only the
// folder's cache is not made.
TEST_F(ProgmanTest, WithoutTheDesktopDatabaseToolTheEntryStillOpensSongs) {
  const std::string bare = root_ + "/bare-path";
  ASSERT_TRUE(platform::fs::MakeDirectories(bare, platform::fs::Target::kAsGiven));
  AddAssociatedItems(bare);
  if (HasFatalFailure()) return;
  const std::string entry = root_ + "/data/applications/" + progman::DesktopFileName("Quavlet", "Quavlet");
  auto keys = progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(entry));
  EXPECT_EQ(keys["MimeType"], "application/x-quavlet-song;");
  EXPECT_EQ(keys["Exec"], app_ + "/quavlet1 %f");
  EXPECT_FALSE(stdfs::exists(root_ + "/data/applications/mimeinfo.cache"));
}

TEST(MimeTypeInGlobsTest, FindsTheGlobOfTheExtensionIgnoringCase) {
  // The qvl line has a fourth field after the glob, which must not become part of the match.
  // "50:broken" has no glob at all, and "*.qvlx" merely begins like the wanted one.
  const std::string globs = "# weight:type:glob\n50:text/plain:*.txt\n60:application/x-quavlet-song:*.qvl:cs\n"
                            "50:broken\n50:application/x-long:*.qvlx\n";
  EXPECT_EQ(progman::MimeTypeInGlobs(globs, "QVL"), "application/x-quavlet-song");
  EXPECT_EQ(progman::MimeTypeInGlobs(globs, "txt"), "text/plain");
  // The whole extension has to match: "qv" is only the beginning of "qvl".
  EXPECT_EQ(progman::MimeTypeInGlobs(globs, "qv"), "");
  EXPECT_EQ(progman::MimeTypeInGlobs(globs, "broken"), "");
  EXPECT_EQ(progman::MimeTypeInGlobs("", "qvl"), "");
}

TEST_F(ProgmanTest, RefusesWhatItCannotDoAndStopsWhenIdle) {
  Start();
  Client client;
  PeerId server = Open(client);
  EXPECT_FALSE(Execute(client, server, "[AddItem(" + app_ + "/quavlet1,Q)]"));  // no group yet
  EXPECT_FALSE(Execute(client, server, "[DeleteGroup(Music)]"));
  EXPECT_FALSE(Execute(client, server, "[CreateGroup(Music"));
  EXPECT_FALSE(Execute(client, server, std::string("[CreateGroup(a\0b)]", 18)));
  EXPECT_FALSE(Execute(client, server, "[CreateGroup(a,b,c)]"));
  EXPECT_FALSE(Execute(client, server, "[CreateGroup()]"));
  EXPECT_TRUE(Execute(client, server, "[CreateGroup(Music)]"));
  EXPECT_FALSE(Execute(client, server, "[AddItem(" + app_ + "/quavlet1,Q,,x)]"));  // icon index
  EXPECT_FALSE(Execute(client, server, "[AddItem(,Q)]"));
  // The same group again (any case) is the same group; no group file is fine.
  EXPECT_TRUE(Execute(client, server, "[CreateGroup(MUSIC)][AddItem(" + app_ + "/quavlet1)]"));
  EXPECT_EQ(Files(root_ + "/data/desktop-directories").size(), 1u);
  // Command texts from an installer that speaks Shift-JIS.
  EXPECT_TRUE(Execute(client, server, platform::text::Utf8ToCp932("[CreateGroup(音楽)]")));
  auto dirs = Files(root_ + "/data/desktop-directories");
  ASSERT_EQ(dirs.size(), 2u);
  bool found = false;
  for (const auto& d : dirs)
    found |= progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(d))["Name"] == "音楽";
  EXPECT_TRUE(found);
  EXPECT_TRUE(Execute(client, server, "[CreateGroup(Music)]"));
  auto apps = Files(root_ + "/data/applications", ".desktop");
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(progman::ReadDesktopEntry(platform::fs::ReadFileOrThrow(apps[0]))["Name"], "quavlet1");

  // A second Program Manager does not stay beside the first.
  std::string out;
  EXPECT_EQ(RunCommand(ShellQuote(BinDir() + "/progman"), &out), 0);
  EXPECT_NE(out.find("already running"), std::string::npos) << out;

  Message bye;
  bye.type = WM_DDE_TERMINATE;
  ASSERT_TRUE(client.Post(server, bye));
  EXPECT_TRUE(client.Take(2000ms, WM_DDE_TERMINATE, server));
  // With its last client gone it ends after a short idle time.
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 100 && done == 0; ++i) {
    std::this_thread::sleep_for(50ms);
    done = waitpid(pid_, &status, WNOHANG);
  }
  ASSERT_EQ(done, pid_);
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(stdfs::is_empty(root_ + "/runtime/dde"));
}

TEST_F(ProgmanTest, AClientThatTakesNoAnswersDoesNotStallTheOthers) {
  Start();
  std::vector<std::string> sockets = ListeningSockets("PROGMAN", "PROGMAN");
  // The deaf client connects to the socket directly, so there has to be just one to choose.
  ASSERT_EQ(sockets.size(), 1u);
  // Refused at once, each of these comes back with its 4 KB of text: far
  // more answers than a connection holds.
  platform::dde::testing::DeafClient deaf(sockets[0], "[Nothing(" + std::string(4000, 'x') + ")]");
  ASSERT_TRUE(deaf.connected());
  int sent = deaf.Flood(300);
  // Flood may send fewer than the 300 asked for; the count it returns is what the last check
  // builds on.
  ASSERT_GT(sent, 0);

  // The installer's own conversation goes on meanwhile.
  Client client;
  PeerId server = Open(client);
  ASSERT_NE(server, 0);
  EXPECT_TRUE(Execute(client, server, "[CreateGroup(Quavlet)]"));
  EXPECT_TRUE(Execute(client, server, "[AddItem(" + app_ + "/quavlet1,Quavlet)]"));
  // Only now are the deaf client's answers read. All of them have to arrive, so those the
  // connection could not hold must have been kept while the other conversation was served.
  EXPECT_EQ(deaf.TakeAcks(sent + 1), sent + 1);
}

}  // namespace
