// The file tree in memory stands in for the operating system only if the
// file layer gives the same results over both: one script of file-layer
// operations runs in a temporary folder on the disk and in the same folder
// of a MemorySystem, and every result, error number and content read back
// must agree.
#include "platform/fs/testing/memory_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"

namespace fs = platform::fs;

namespace {

// Prints the error number on success too. Callers start it at -1, so a run that leaves it
// untouched and one that sets it to 0 give different text.
std::string Flag(bool ok, int error) { return std::string(ok ? "ok" : "failed") + " " + std::to_string(error); }

// `more` after `out`, a blank between.
void Add(std::string& out, const std::string& more) {
  out += ' ';
  out += more;
}

std::string Size(const std::optional<std::uint64_t>& size) { return size ? std::to_string(*size) : "none"; }

std::string Listing(const std::vector<fs::DirEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += e.name + (e.isDirectory ? "/ " : " ") + std::to_string(e.size) + "; ";
  return out;
}

// The data is printed on failure as well, so anything left in the output by a failed read is part
// of the comparison.
std::string Read(const std::string& path) {
  std::string data;
  int error = -1;
  bool ok = fs::ReadFile(path, data, &error);
  return Flag(ok, error) + " [" + data + "]";
}

// The angle brackets make empty lines and a stray carriage return at the end of a line visible in
// the comparison.
std::string Lines(const std::string& path) {
  fs::File file;
  int error = -1;
  if (!file.Open(path, fs::File::Mode::kRead, &error)) return "not opened " + std::to_string(error);
  std::string out, line;
  while (file.ReadLine(line)) out += "<" + line + ">";
  return out;
}

// Writing "x" in place or by replacing; the result and error number.
std::string Written(const std::string& path) {
  int error = -1;
  bool ok = fs::WriteFile(path, "x", &error);
  return Flag(ok, error);
}

std::string Replaced(const std::string& path) {
  int error = -1;
  bool ok = fs::WriteFileAtomic(path, "x", fs::Target::kAsGiven, &error);
  return Flag(ok, error);
}

// `path` from `root` on, or all of it when it is elsewhere.
std::string Below(const std::string& root, const std::string& path) {
  return path.starts_with(root) ? path.substr(root.size()) : path;
}

// `run` gets the root folder and returns its findings as text. That text must not hold anything
// that differs between two runs, such as random names, the current time or the amount of free
// space. `what` labels the result, and RunScript also looks at how it begins.
struct Step {
  const char* what;
  std::function<std::string(const std::string& root)> run;
};

// Each step leaves its state for the next; the result of each is compared.
const std::vector<Step>& Script() {
  static const std::vector<Step> steps = {
      {"make folders", [](const std::string& r) {
         int e = -1;
         bool ok = fs::MakeDirectories(r + "/Data/Phrase", fs::Target::kAsGiven, &e);
         return Flag(ok, e);
       }},
      {"make folders that exist", [](const std::string& r) {
         int e = -1;
         bool ok = fs::MakeDirectories(r + "/DATA/phrase/", fs::Target::kAsFound, &e);
         return Flag(ok, e) + " " + std::to_string(fs::IsDirectory(r + "/Data/phrase"));
       }},
      {"write a file", [](const std::string& r) {
         int e = -1;
         bool ok = fs::WriteFile(r + "/Data/Phrase/Dr01.MID", "MThd drums", &e);
         return Flag(ok, e);
       }},
      {"resolve ignoring case", [](const std::string& r) { return fs::Resolve(r + "\\DATA\\phrase\\dr01.mid"); }},
      {"resolve a missing tail", [](const std::string& r) { return fs::Resolve(r + "/data/New/File.QVL"); }},
      {"resolve through a file", [](const std::string& r) { return fs::Resolve(r + "/data/phrase/DR01.mid/x"); }},
      {"read ignoring case", [](const std::string& r) { return Read(r + "/data/PHRASE/dr01.mid"); }},
      {"read a missing file", [](const std::string& r) { return Read(r + "/Data/none.mid"); }},
      {"read in a missing folder", [](const std::string& r) { return Read(r + "/Nowhere/none.mid"); }},
      {"read a folder", [](const std::string& r) { return Read(r + "/Data"); }},
      {"read through a file", [](const std::string& r) { return Read(r + "/Data/Phrase/Dr01.MID/x"); }},
      {"read with a slash after a file", [](const std::string& r) { return Read(r + "/Data/Phrase/Dr01.MID/"); }},
      {"read a prefix", [](const std::string& r) {
         std::string out;
         int e = -1;
         bool ok = fs::ReadFilePrefix(r + "/Data/Phrase/Dr01.MID", 4, out, &e);
         return Flag(ok, e) + " [" + out + "]";
       }},
      {"read a prefix longer than the file", [](const std::string& r) {
         std::string out;
         int e = -1;
         bool ok = fs::ReadFilePrefix(r + "/Data/Phrase/Dr01.MID", 400, out, &e);
         return Flag(ok, e) + " [" + out + "]";
       }},
      {"replace a new file", [](const std::string& r) {
         int e = -1;
         bool ok = fs::WriteFileAtomic(r + "/Data/Song.qvl", "first", fs::Target::kAsGiven, &e);
         return Flag(ok, e) + " " + Read(r + "/Data/Song.qvl");
       }},
      {"replace with a mode, then over it", [](const std::string& r) {
         fs::ReplacingFile file;
         int e = -1;
         bool ok = file.Begin(r + "/data/song.QVL", fs::Target::kAsFound, &e);
         std::string out = Flag(ok, e) + " target " + file.target();
         file.SetMode(0640);
         ok = file.Write("second", &e) && file.Commit(&e);
         Add(out, Flag(ok, e));
         fs::ReplacingFile again;
         ok = again.Begin(r + "/Data/Song.qvl", fs::Target::kAsGiven, &e);
         char mode[8];
         std::snprintf(mode, sizeof mode, "%o", again.mode());
         Add(out, Flag(ok, e) + " mode " + mode);
         ok = again.Write("third", &e) && again.Commit(&e);
         return out + " " + Flag(ok, e) + " " + Read(r + "/Data/Song.qvl");
       }},
      {"replace a name of another case as given", [](const std::string& r) {
         int e = -1;
         bool ok = fs::WriteFileAtomic(r + "/Data/SONG.QVL", "beside", fs::Target::kAsGiven, &e);
         std::string out = Flag(ok, e) + " " + Read(r + "/Data/SONG.QVL") + " " + Read(r + "/Data/Song.qvl") + " " +
                           std::to_string(fs::ExistsAsGiven(r + "/Data/song.qvl")) +
                           std::to_string(fs::ExistsAsGiven(r + "/Data/SONG.QVL"));
         return out + " " + std::to_string(fs::RemoveFile(r + "/Data/SONG.QVL"));
       }},
      {"abandon a replacement", [](const std::string& r) {
         std::string temporary;
         {
           fs::ReplacingFile file;
           file.Begin(r + "/Data/Song.qvl", fs::Target::kAsGiven);
           file.Write("lost");
           temporary = file.temporary();
         }
         return std::to_string(fs::Exists(temporary)) + " " + Read(r + "/Data/Song.qvl") + " " +
                Listing(fs::ListDirectory(r + "/Data"));
       }},
      {"replace in a missing folder", [](const std::string& r) { return Replaced(r + "/Missing/Song.qvl"); }},
      {"replace a folder", [](const std::string& r) { return Replaced(r + "/Data/Phrase"); }},
      {"replace a name ending in a slash", [](const std::string& r) { return Replaced(r + "/Data/"); }},
      {"write into a missing folder", [](const std::string& r) { return Written(r + "/Missing/a.txt"); }},
      {"write over a folder", [](const std::string& r) { return Written(r + "/Data"); }},
      {"write a name too long", [](const std::string& r) {
         int e = -1;
         bool ok = fs::WriteFile(r + "/" + std::string(300, 'n'), "x", &e);
         return Flag(ok, e);
       }},
      {"a text file line by line", [](const std::string& r) {
         fs::File file;
         int e = -1;
         bool ok = file.Open(r + "/Data/Notes.txt", fs::File::Mode::kWrite, &e);
         std::string out = Flag(ok, e);
         ok = file.Write("one\r\ntwo\n", &e) && file.Close(&e);
         Add(out, Flag(ok, e));
         ok = file.Open(r + "/data/notes.TXT", fs::File::Mode::kAppend, &e) && file.Write("three", &e) && file.Close(&e);
         return out + " " + Flag(ok, e) + " " + Lines(r + "/Data/Notes.txt");
       }},
      {"read and write in place", [](const std::string& r) {
         fs::File file;
         int e = -1;
         bool ok = file.Open(r + "/Data/Notes.txt", fs::File::Mode::kReadWrite, &e);
         char head[3] = {};
         std::size_t n = file.Read(head, 3);
         ok = ok && file.Write("!", &e) && file.Close(&e);
         return Flag(ok, e) + " " + std::to_string(n) + std::string(head, 3) + " " + Read(r + "/Data/Notes.txt");
       }},
      {"open a missing file", [](const std::string& r) {
         fs::File file;
         int a = -1, b = -1, c = -1;
         file.Open(r + "/Data/none.txt", fs::File::Mode::kRead, &a);
         file.Open(r + "/Data/none.txt", fs::File::Mode::kReadWrite, &b);
         file.Open(r + "/None/none.txt", fs::File::Mode::kRead, &c);
         return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                std::to_string(fs::Exists(r + "/Data/none.txt"));
       }},
      {"open a folder", [](const std::string& r) {
         fs::File file;
         int a = -1, b = -1;
         bool ok = file.Open(r + "/Data", fs::File::Mode::kRead, &a);
         bool ok2 = file.Open(r + "/Data", fs::File::Mode::kWrite, &b);
         return Flag(ok, a) + " " + Flag(ok2, b);
       }},
      {"open a regular file to read", [](const std::string& r) {
         fs::File file;
         std::uint64_t size = 0;
         int e = -1;
         bool ok = file.OpenRegularForRead(r + "/DATA/Phrase/dr01.mid", &size, &e);
         char buffer[32] = {};
         std::size_t n = file.Read(buffer, sizeof buffer);
         std::string out = Flag(ok, e) + " " + file.path() + " " + std::to_string(size) + " " + std::string(buffer, n);
         ok = file.OpenRegularForRead(r + "/Data/Phrase", &size, &e);
         Add(out, Flag(ok, e));
         ok = file.OpenRegularForRead(r + "/Data/gone.mid", &size, &e);
         return out + " " + Flag(ok, e);
       }},
      {"sizes and kinds", [](const std::string& r) {
         return Size(fs::FileSize(r + "/data/song.qvl")) + " " + Size(fs::FileSize(r + "/Data")) + " " +
                Size(fs::FileSize(r + "/Data/none")) + " " + std::to_string(fs::IsFile(r + "/DATA/SONG.QVL")) +
                std::to_string(fs::IsDirectory(r + "/DATA/SONG.QVL")) + std::to_string(fs::IsDirectory(r + "/data")) +
                std::to_string(fs::Exists(r + "/data/none"));
       }},
      {"list with patterns", [](const std::string& r) {
         fs::WriteFile(r + "/Data/Phrase/ba02.mid", "bass");
         fs::WriteFile(r + "/Data/Phrase/README", "no dot");
         fs::MakeDirectory(r + "/Data/Phrase/Old", fs::Target::kAsGiven);
         const std::string dir = r + "/DATA/PHRASE";
         return Listing(fs::ListDirectory(dir, "*.MID")) + "| " + Listing(fs::ListDirectory(dir, "*.*")) + "| " +
                Listing(fs::ListDirectory(dir, "?A*")) + "| " + Listing(fs::ListDirectory(dir, "readme.*")) + "| " +
                Listing(fs::ListDirectory(r + "/None"));
       }},
      {"make one folder", [](const std::string& r) {
         int a = -1, b = -1, c = -1, d = -1;
         bool ok1 = fs::MakeDirectory(r + "/Data/Phrase/old", fs::Target::kAsGiven, &a);
         bool ok2 = fs::MakeDirectory(r + "/None/Sub", fs::Target::kAsGiven, &b);
         bool ok3 = fs::MakeDirectory(r + "/Data/Song.qvl", fs::Target::kAsGiven, &c);
         bool ok4 = fs::MakeDirectories(r + "/Data/Song.qvl/Sub", fs::Target::kAsGiven, &d);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + Flag(ok3, c) + " " + Flag(ok4, d);
       }},
      {"rename", [](const std::string& r) {
         int a = -1, b = -1, c = -1, d = -1;
         fs::WriteFile(r + "/Data/b.txt", "bee");
         bool ok1 = fs::RenameFile(r + "/data/notes.txt", r + "/Data/a.txt", &a);
         bool ok2 = fs::RenameFile(r + "/Data/A.TXT", r + "/Data/B.txt", &b);  // over b.txt, by its case
         bool ok3 = fs::RenameFile(r + "/Data/a.txt", r + "/Data/c.txt", &c);
         bool ok4 = fs::RenameFile(r + "/Data/b.txt", r + "/None/c.txt", &d);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + Flag(ok3, c) + " " + Flag(ok4, d) + " " +
                Listing(fs::ListDirectory(r + "/Data")) + Read(r + "/Data/b.txt");
       }},
      {"rename a folder", [](const std::string& r) {
         int a = -1, b = -1;
         bool ok1 = fs::RenameFile(r + "/Data/Phrase/Old", r + "/Data/Older", &a);
         bool ok2 = fs::RenameFile(r + "/Data", r + "/Data/Phrase/Inside", &b);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + std::to_string(fs::IsDirectory(r + "/Data/Older"));
       }},
      {"copy", [](const std::string& r) {
         int a = -1, b = -1;
         bool ok1 = fs::CopyFile(r + "/DATA/b.TXT", r + "/Data/Copy.txt", &a);
         bool ok2 = fs::CopyFile(r + "/Data/gone.txt", r + "/Data/Copy2.txt", &b);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + Read(r + "/Data/Copy.txt");
       }},
      {"remove", [](const std::string& r) {
         int a = -1, b = -1, c = -1, d = -1;
         bool ok1 = fs::RemoveFile(r + "/data/COPY.txt", &a);
         bool ok2 = fs::RemoveFile(r + "/Data/Copy.txt", &b);
         bool ok3 = fs::RemoveFile(r + "/None/Copy.txt", &c);
         bool ok4 = fs::RemoveFile(r + "/Data/Older", &d);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + Flag(ok3, c) + " " + Flag(ok4, d);
       }},
      {"remove folders", [](const std::string& r) {
         int a = -1, b = -1, c = -1;
         bool ok1 = fs::RemoveDirectory(r + "/Data", &a);
         bool ok2 = fs::RemoveDirectory(r + "/Data/Older", &b);
         bool ok3 = fs::RemoveDirectory(r + "/Data/b.txt", &c);
         return Flag(ok1, a) + " " + Flag(ok2, b) + " " + Flag(ok3, c) + " " +
                std::to_string(fs::Exists(r + "/Data/Older"));
       }},
      {"unique folder", [](const std::string& r) {
         std::string pattern = r + "/Data/work-XXXXXX";
         int e = -1;
         std::string out = Flag(fs::MakeUniqueDirectory(pattern, &e), e);
         Add(out, std::to_string(fs::IsDirectory(pattern)) + std::to_string(pattern.size() == r.size() + 17) +
                      std::to_string(pattern.ends_with("XXXXXX")));
         Add(out, std::to_string(fs::RemoveDirectory(pattern)));
         std::string bad = r + "/Data/work";
         Add(out, Flag(fs::MakeUniqueDirectory(bad, &e), e));
         return out + " " + std::to_string(fs::CanWriteInto(r + "/Data")) + std::to_string(fs::CanWriteInto(r + "/None"));
       }},
      {"modification time", [](const std::string& r) {
         int e = -1;
         bool ok = fs::SetModificationTime(r + "/data/B.txt", 1000000, &e);
         int e2 = -1;
         bool ok2 = fs::SetModificationTime(r + "/Data/gone.txt", 1000000, &e2);
         auto when = fs::ModificationTime(r + "/Data/b.txt");
         return Flag(ok, e) + " " + Flag(ok2, e2) + " " + (when ? std::to_string(*when) : "none") + " " +
                (fs::ModificationTime(r + "/gone") ? "some" : "none");
       }},
      {"flush and free space", [](const std::string& r) {
         int e = -1, e2 = -1;
         bool ok = fs::FlushToDisk(r + "/Data/b.txt", &e);
         bool ok2 = fs::FlushToDisk(r + "/Data/gone.txt", &e2);
         return Flag(ok, e) + " " + Flag(ok2, e2) + " " + std::to_string(fs::FreeSpace(r + "/Data/new/x").has_value());
       }},
      {"enter folders and tell programs", [](const std::string& r) {
         int a = -1, b = -1, c = -1;
         bool ok1 = fs::SetCurrentDirectory(r + "/DATA/phrase", &a);
         std::string here = fs::CurrentDirectory();
         bool ok2 = fs::SetCurrentDirectory(r + "/None", &b);
         bool ok3 = fs::SetCurrentDirectory(r + "/Data/b.txt", &c);
         fs::ReplacingFile program;
         int e = -1;
         program.Begin(r + "/Data/run", fs::Target::kAsGiven, &e);
         program.SetMode(0755);
         program.Write("#!/bin/sh\n");
         program.Commit(&e);
         std::string out = Flag(ok1, a) + " " + Below(r, here) + " " + Flag(ok2, b) + " " + Flag(ok3, c) + " " +
                           Below(r, fs::CurrentDirectory()) + " ";
         out += std::to_string(fs::IsExecutable(r + "/data/RUN"));
         out += std::to_string(fs::IsExecutable(r + "/Data/b.txt"));
         out += std::to_string(fs::IsExecutable(r + "/Data"));
         return out + " " + std::to_string(fs::RemoveFile(r + "/Data/run"));
       }},
      {"relative names from the current folder", [](const std::string& r) {
         int e = -1;
         bool ok = fs::WriteFileAtomic("Rel.txt", "relative", fs::Target::kAsGiven, &e);
         return Flag(ok, e) + " " + fs::Resolve("rel.TXT") + " " + Read("./rel.txt") + " " +
                Read(r + "/Data/Rel.txt") + " " + Listing(fs::ListDirectory("")) + " " +
                std::to_string(fs::CurrentDirectory() == r + "/Data");
       }},
      {"a read-only file", [](const std::string& r) {
         // Refused unless we are root, who may write anyway: alike both ways.
         fs::ReplacingFile file;
         int e = -1;
         bool ok = file.Begin(r + "/Data/Locked.txt", fs::Target::kAsGiven, &e);
         file.SetMode(0444);
         ok = ok && file.Write("locked", &e) && file.Commit(&e);
         std::string out = Flag(ok, e) + " " + Written(r + "/Data/locked.txt") + " " + Replaced(r + "/Data/Locked.txt");
         fs::File in;
         ok = in.Open(r + "/Data/Locked.txt", fs::File::Mode::kReadWrite, &e);
         in.Close();
         return out + " " + Flag(ok, e) + " " + std::to_string(fs::RemoveFile(r + "/Data/Locked.txt"));
       }},
      {"what is left", [](const std::string& r) {
         return Listing(fs::ListDirectory(r)) + "| " + Listing(fs::ListDirectory(r + "/Data")) + "| " +
                Listing(fs::ListDirectory(r + "/Data/Phrase"));
       }},
  };
  return steps;
}

// Runs the script with `root` as its folder; relative names start in
// root/Data from the step that uses them on.
std::vector<std::string> RunScript(const std::string& root, const std::function<void(const std::string&)>& enter) {
  std::vector<std::string> results;
  for (const Step& step : Script()) {
    // `enter` is passed in because each system has its own current folder: chdir for the real one,
    // SetCurrentDirectory for the one in memory. The step is found by the start of its label, so
    // renaming it would leave the current folder unchanged.
    if (std::string_view(step.what).starts_with("relative")) enter(root + "/Data");
    // The label goes into the result, so a mismatch names the step it came from.
    results.push_back(std::string(step.what) + ": " + step.run(root));
  }
  return results;
}

TEST(MemorySystemTest, TheFileLayerGivesTheSameResultsAsOverTheDisk) {
  char tmpl[] = "/tmp/quavlet-memfs-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = std::string(tmpl) + "/Home Ω #1";
  ASSERT_TRUE(fs::MakeDirectories(root, fs::Target::kAsGiven));
  const std::string before = fs::CurrentDirectory();
  const auto onDisk = RunScript(root, [](const std::string& dir) { ASSERT_EQ(::chdir(dir.c_str()), 0); });
  ASSERT_EQ(::chdir(before.c_str()), 0);
  std::filesystem::remove_all(tmpl);

  std::vector<std::string> inMemory;
  {
    platform::fs::testing::MemorySystem memory;
    fs::UseSystem(&memory);
    EXPECT_TRUE(fs::MakeDirectories(root, fs::Target::kAsGiven));
    inMemory = RunScript(root, [&](const std::string& dir) { ASSERT_TRUE(memory.SetCurrentDirectory(dir)); });
    fs::UseSystem(nullptr);
  }
  ASSERT_EQ(onDisk.size(), inMemory.size());
  for (std::size_t i = 0; i < onDisk.size(); ++i) EXPECT_EQ(inMemory[i], onDisk[i]);
  // The operating system is back.
  EXPECT_FALSE(fs::Exists(root));
  EXPECT_TRUE(fs::IsDirectory(before));
}

// Works on the C stream behind File, with fseeko and ftello on its handle, to show that a file in
// memory keeps a position like one on disk.
TEST(MemorySystemTest, StreamsSeekReadAndWriteTheFileInMemory) {
  platform::fs::testing::MemorySystem memory;
  fs::UseSystem(&memory);
  fs::File file;
  ASSERT_TRUE(file.Open("/f.bin", fs::File::Mode::kWrite));
  ASSERT_TRUE(file.Write("0123456789"));
  ASSERT_EQ(fseeko(file.handle(), 3, SEEK_SET), 0);
  char two[2];
  EXPECT_EQ(file.Read(two, 2), 0u);  // opened for writing only
  // The refused read must not move the position: "ab" goes to offsets 3 and 4, which leaves the
  // stream at 5 and turns 0123456789 into 012ab56789.
  ASSERT_TRUE(file.Write("ab"));
  EXPECT_EQ(ftello(file.handle()), 5);
  ASSERT_TRUE(file.Close());
  std::string data;
  EXPECT_TRUE(fs::ReadFile("/f.bin", data));
  EXPECT_EQ(data, "012ab56789");
  ASSERT_TRUE(file.Open("/F.BIN", fs::File::Mode::kRead));
  // Two back from the end of 10 bytes is offset 8, so the next two characters are "89".
  ASSERT_EQ(fseeko(file.handle(), -2, SEEK_END), 0);
  EXPECT_EQ(file.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "89");
  EXPECT_FALSE(file.Write("x"));
  // Closed while the memory system is still in use, since the stream belongs to a file in that
  // tree.
  file.Close();
  // Without this, later tests in the program would go through a pointer to an object that no
  // longer exists.
  fs::UseSystem(nullptr);
}

// A tree whose fstat fails, having written over the status first: nothing
// promises that a failed call leaves it alone.
class FailingFstat : public platform::fs::testing::MemorySystem {
 public:
  int Fstat(int fd, struct stat* status) override {
    if (!failing) return MemorySystem::Fstat(fd, status);
    std::memset(status, 0, sizeof *status);
    status->st_mode = S_IFDIR | 0755;
    errno = EIO;
    return -1;
  }
  bool failing = false;
};

TEST(MemorySystemTest, AFileThatCannotBeLookedAtOnceOpenIsAnIoError) {
  FailingFstat memory;
  fs::UseSystem(&memory);
  ASSERT_TRUE(fs::WriteFile("/song.qvl", "text"));
  memory.failing = true;
  std::string out;
  int error = -1;
  EXPECT_FALSE(fs::ReadFile("/song.qvl", out, &error));
  EXPECT_EQ(error, fs::kErrIoError);
  fs::File file;
  error = -1;
  EXPECT_FALSE(file.Open("/song.qvl", fs::File::Mode::kRead, &error));
  EXPECT_EQ(error, fs::kErrIoError);
  error = -1;
  EXPECT_FALSE(file.OpenRegularForRead("/song.qvl", nullptr, &error));
  EXPECT_EQ(error, fs::kErrIoError);
  EXPECT_FALSE(file.IsOpen());
  fs::UseSystem(nullptr);
}

}  // namespace
