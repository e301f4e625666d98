// Owner locks and private folders with real processes: children that hold
// a lock or a folder and are then killed, as a composer or an export is.
#include "platform/fs/owner_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/fs/fs.h"
#include "platform/fs/private_folder.h"
#include "platform/fs/testing/as_nobody.h"

extern char** environ;

namespace fs = platform::fs;

namespace {

using Result = fs::OwnerLock::Result;

// A child process that runs `hold` (taking what it owns), says so through
// a pipe and then waits to be killed.
class Holder {
 public:
  explicit Holder(const std::function<void()>& hold) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      hold();
      char ready = 'r';
      if (::write(fds[1], &ready, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    char ready = 0;
    ready_ = pid_ > 0 && ::read(fds[0], &ready, 1) == 1 && ready == 'r';
    ::close(fds[0]);
  }
  ~Holder() { Kill(); }
  bool ready() const { return ready_; }
  long pid() const { return pid_; }
  // SIGKILL, as a user's kill -9 or the out-of-memory killer ends it.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// The id of a process that has ended.
long EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

class OwnerLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quavlet-lock-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    ::chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_);
  }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  // Runs `check` on a folder that "nobody" may enter but not write (as
  // root too, who may write anything); its exit status.
  int AsNobodyInShutFolder(const std::function<int(const std::string&)>& check) {
    const std::string shut = Path("shut");
    if (::chmod(root_.c_str(), 0755) != 0 || ::mkdir(shut.c_str(), 0555) != 0) return -1;
    const int rc = fs::testing::AsNobody([&](std::string&) { return check(shut); });
    ::rmdir(shut.c_str());
    return rc;
  }
  std::string root_;
};

TEST_F(OwnerLockTest, ALockFileIsOneOwnersUntilReleased) {
  const std::string file = Path("temp000.lock");
  fs::OwnerLock a, b;
  bool made = false;
  ASSERT_EQ(a.TakeFile(file, &made), Result::kTaken);
  EXPECT_TRUE(made);
  EXPECT_TRUE(a.held());
  EXPECT_EQ(a.path(), file);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Another open of the same file, even in this process, is another owner.
  EXPECT_EQ(b.TakeFile(file, &made), Result::kHeld);
  EXPECT_FALSE(b.held());
  a.Release();
  EXPECT_FALSE(a.held());
  EXPECT_TRUE(fs::IsFile(file));
  ASSERT_EQ(b.TakeFile(file, &made), Result::kTaken);
  EXPECT_FALSE(made);  // it was left there

  // Moved, the lock goes with the object.
  fs::OwnerLock c = std::move(b);
  EXPECT_FALSE(b.held());
  EXPECT_TRUE(c.held());
  EXPECT_EQ(a.TakeFile(file), Result::kHeld);
}

TEST_F(OwnerLockTest, AKilledOwnersLockIsFreeAndARunningOnesIsNot) {
  const std::string file = Path("temp000.lock");
  Holder holder([&] {
    static fs::OwnerLock lock;  // kept until the child is killed
    if (lock.TakeFile(file) != Result::kTaken) ::_exit(1);
  });
  ASSERT_TRUE(holder.ready());
  const long pid = holder.pid();
  EXPECT_TRUE(fs::IsProcessRunning(pid));
  fs::OwnerLock lock;
  EXPECT_EQ(lock.TakeFile(file), Result::kHeld);
  holder.Kill();
  EXPECT_FALSE(fs::IsProcessRunning(pid));
  bool made = true;
  EXPECT_EQ(lock.TakeFile(file, &made), Result::kTaken);
  EXPECT_FALSE(made);
}

TEST_F(OwnerLockTest, AProgramStartedByTheOwnerDoesNotKeepItsLock) {
  const std::string file = Path("temp000.lock");
  fs::OwnerLock lock;
  ASSERT_EQ(lock.TakeFile(file), Result::kTaken);
  pid_t child = -1;
  char sleep[] = "sleep", seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  lock.Release();
  fs::OwnerLock next;
  EXPECT_EQ(next.TakeFile(file), Result::kTaken);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST_F(OwnerLockTest, ALockFileRemovedByItsOwnerIsMadeAnew) {
  const std::string file = Path("temp000.lock");
  fs::OwnerLock a, b;
  ASSERT_EQ(a.TakeFile(file), Result::kTaken);
  ASSERT_EQ(::unlink(file.c_str()), 0);  // the owner ends: file first, then the lock
  bool made = false;
  EXPECT_EQ(b.TakeFile(file, &made), Result::kTaken);
  EXPECT_TRUE(made);
  EXPECT_TRUE(fs::IsFile(file));
}

TEST_F(OwnerLockTest, ALinkAMissingFolderAndAFileInAFolderWeMayNotWriteTakeNoLock) {
  std::ofstream(Path("real.lock")) << "";
  ASSERT_EQ(::symlink("real.lock", Path("link.lock").c_str()), 0);
  fs::OwnerLock lock;
  int error = 0;
  EXPECT_EQ(lock.TakeFile(Path("link.lock"), nullptr, &error), Result::kFailed);
  EXPECT_NE(error, 0);
  EXPECT_EQ(lock.TakeFolder(Path("none"), &error), Result::kFailed);
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_EQ(lock.TakeFile(Path("none/temp000.lock"), nullptr, &error), Result::kFailed);
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_EQ(AsNobodyInShutFolder([](const std::string& shut) {
              fs::OwnerLock inShut;
              int number = 0;
              return inShut.TakeFile(shut + "/temp000.lock", nullptr, &number) == Result::kFailed ? number : 0;
            }),
            fs::kErrPermissionDenied);
  EXPECT_FALSE(lock.held());
}

TEST_F(OwnerLockTest, AFolderIsLockedAsAFileIs) {
  ASSERT_EQ(::mkdir(Path("d").c_str(), 0700), 0);
  fs::OwnerLock a, b;
  EXPECT_EQ(a.TakeFolder(Path("d")), Result::kTaken);
  EXPECT_EQ(b.TakeFolder(Path("d")), Result::kHeld);
  a.Release();
  EXPECT_EQ(b.TakeFolder(Path("d")), Result::kTaken);
}

TEST(PrivateFolderNameTest, OnlyOurNameWithAProcessIdAndSixLettersCounts) {
  struct Case {
    const char* name;
    long pid;  // 0: not a private folder's name
  } cases[] = {{"quavlet-1234-Ab3dEf", 1234}, {"quavlet-7-zzzzzz", 7},    {"quavlet-Ab3dEf", 0},
               {"quavlet--Ab3dEf", 0},        {"quavlet-0-Ab3dEf", 0},    {"quavlet-12-Ab3dE", 0},
               {"quavlet-12-Ab3dEfg", 0},     {"quavlet-12-Ab.dEf", 0},   {"Quavlet-12-Ab3dEf", 0},
               {".quavlet-12-Ab3dEf.tmp", 0}, {"quavlet-12345678901-Ab3dEf", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long pid = 0;
    EXPECT_EQ(fs::IsPrivateFolderName(c.name, &pid), c.pid != 0);
    if (c.pid != 0) {
      EXPECT_EQ(pid, c.pid);
    }
  }
}

TEST_F(OwnerLockTest, APrivateFolderIsTheOwnersAloneAndGoesWithItsFiles) {
  fs::PrivateFolder folder;
  ASSERT_TRUE(folder.Make(root_));
  const std::string path = folder.path();
  EXPECT_EQ(fs::FolderOf(path), root_);
  long pid = 0;
  ASSERT_TRUE(fs::IsPrivateFolderName(fs::EntryName(path), &pid));
  EXPECT_EQ(pid, static_cast<long>(::getpid()));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::OwnerLock other;
  EXPECT_EQ(other.TakeFolder(path), Result::kHeld);
  std::ofstream(path + "/song.mid") << "MThd";
  std::ofstream(path + "/.quavlet-1-abcdef.tmp") << "x";

  fs::PrivateFolder moved = std::move(folder);
  EXPECT_TRUE(folder.path().empty());
  EXPECT_EQ(moved.path(), path);
  moved.Remove();
  EXPECT_FALSE(fs::Exists(path));
  EXPECT_TRUE(moved.path().empty());

  int error = 0;
  EXPECT_FALSE(moved.Make(Path("none"), &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  std::ofstream(Path("plain")) << "";
  EXPECT_FALSE(moved.Make(Path("plain"), &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_EQ(AsNobodyInShutFolder([](const std::string& shut) {
              fs::PrivateFolder inShut;
              int number = 0;
              return inShut.Make(shut, &number) ? 0 : number;
            }),
            fs::kErrPermissionDenied);
}

TEST_F(OwnerLockTest, MakingAPrivateFolderClearsAwayOnlyThoseWhoseOwnerIsGone) {
  // An export killed while it worked, and one that still runs. Each child
  // sends its folder's path (shorter than a pipe's atomic write) before it
  // says it is ready.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  auto holdFolder = [this, pipeFds] {
    static fs::PrivateFolder folder;
    if (!folder.Make(root_)) ::_exit(1);
    std::ofstream(folder.path() + "/song.mid") << "MThd";
    const std::string& p = folder.path();
    if (::write(pipeFds[1], p.data(), p.size()) != static_cast<ssize_t>(p.size())) ::_exit(1);
  };
  auto readPath = [&] {
    char buffer[4096];
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  };
  Holder killed(holdFolder);
  ASSERT_TRUE(killed.ready());
  const std::string killedFolder = readPath();
  Holder running(holdFolder);
  ASSERT_TRUE(running.ready());
  const std::string runningFolder = readPath();
  EXPECT_NE(killedFolder, runningFolder);
  ASSERT_TRUE(fs::IsDirectory(killedFolder));
  ASSERT_TRUE(fs::IsDirectory(runningFolder));
  killed.Kill();
  ASSERT_TRUE(fs::IsFile(killedFolder + "/song.mid"));  // a killed process removes nothing

  // What else stands there with a name like ours.
  const std::string ended = std::to_string(EndedProcess());
  const std::string left = Path("quavlet-" + ended + "-Left00");         // an ended process's
  const std::string held = Path("quavlet-" + ended + "-Held00");         // its lock still held
  const std::string legacy = Path("quavlet-Ab3dEf");                      // no process id
  const std::string file = Path("quavlet-" + ended + "-File00");         // not a folder
  const std::string link = Path("quavlet-" + ended + "-Link00");         // a link to a folder
  const std::string target = Path("target");
  for (const std::string& d : {left, held, legacy, target}) {
    ASSERT_EQ(::mkdir(d.c_str(), 0700), 0) << d;
    std::ofstream(d + "/song.mid") << "MThd";
  }
  std::ofstream(file) << "x";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  fs::OwnerLock holding;
  ASSERT_EQ(holding.TakeFolder(held), Result::kTaken);

  fs::PrivateFolder mine;
  ASSERT_TRUE(mine.Make(root_));
  EXPECT_FALSE(fs::Exists(killedFolder));
  EXPECT_FALSE(fs::Exists(left));
  EXPECT_TRUE(fs::IsFile(runningFolder + "/song.mid"));
  EXPECT_TRUE(fs::IsFile(held + "/song.mid"));
  EXPECT_TRUE(fs::IsFile(legacy + "/song.mid"));
  EXPECT_TRUE(fs::IsFile(file));
  EXPECT_TRUE(fs::IsFile(target + "/song.mid"));
  EXPECT_TRUE(fs::IsDirectory(mine.path()));

  // Once the running one is killed too, the next maker clears it away.
  running.Kill();
  fs::RemoveAbandonedPrivateFolders(root_);
  EXPECT_FALSE(fs::Exists(runningFolder));
  EXPECT_TRUE(fs::IsDirectory(mine.path()));  // ours, while we run
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
