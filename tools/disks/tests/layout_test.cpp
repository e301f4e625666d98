// The layout program end to end: diskettes made in a temporary folder from
// a small product around the real setup program, read back by that setup
// program from disk 1, and expanded again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"
#include "platform/profile/profile.h"
#include "setup/checksums/expanded_sums.h"
#include "setup/script/setup_script.h"
#include "tools/disks/commands.h"
#include "tools/disks/diskette.h"
#include "tools/disks/tests/layout_support.h"

namespace disks {
namespace {

namespace fs = platform::fs;
namespace stdfs = std::filesystem;
using testing::Expand;
using testing::Outcome;
using testing::ReadListing;
using testing::Row;
using testing::RunProgram;

std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

std::string Text(std::size_t size, unsigned seed) {
  static const char* words[] = {"phrase ", "song ", "tempo ", "track ", "frame ", "drums ", "\n"};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < size) s += words[gen() % 7];
  s.resize(size);
  return s;
}

// One file entry as `setup --check-script` prints it.
struct Listed {
  std::string diskName, target, subdir;
  int disk = 0;
};

std::vector<Listed> ParseCheckScript(const std::string& out) {
  std::vector<Listed> files;
  std::regex nameLine(R"(^     disk name (.+), target (.+)$)");
  std::regex dirLine(R"(^     directory -?\d+ \"(.*)\", disk (\d+) \".*\"$)");
  std::istringstream in(out);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, nameLine)) {
      files.push_back({m[1], m[2], {}, 0});
    } else if (std::regex_match(line, m, dirLine) && !files.empty()) {
      files.back().subdir = m[1];
      files.back().disk = std::stoi(m[2]);
    }
  }
  return files;
}

// Every file under a disk folder, as path relative to it -> size.
std::map<std::string, std::uint64_t> FilesOf(const std::string& disk) {
  std::map<std::string, std::uint64_t> files;
  for (const auto& e : stdfs::recursive_directory_iterator(disk)) {
    if (e.is_regular_file()) files[stdfs::relative(e.path(), disk).string()] = e.file_size();
  }
  return files;
}

// The small product's diskettes are real 1.44 MB ones.
constexpr std::uint64_t kCapacity = kDisketteCapacity;

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/disks-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    product_ = root_ + "/product";
    out_ = root_ + "/diskettes";
    fs::MakeDirectories(product_ + "/phrases", fs::Target::kAsGiven);
    // The product: a help text that compresses well, a program with debug
    // information (a small one built for the test stands in for it), a
    // data file that does not compress and fills most of a diskette, a
    // settings file too small to compress, and a folder of phrases.
    Write("quavlet1.hlp", Text(300000, 1));
    Write("big.dat", Random(kCapacity - 64 * 1024, 2));
    Write("quavlet.ini", "[Settings]\nHomePath=\n");
    Write("setup.hlp", Text(5000, 3));
    for (int i = 0; i < 30; ++i) Write("phrases/ph" + std::to_string(i) + ".mid", Text(6000, 10 + i));
    Write("phrases/readme.txt", "not a phrase");
    stdfs::copy_file(FIXTURE_PROGRAM, product_ + "/quavlet1");
    // The setup program on disk 1. A sanitizer build's is bigger than a
    // diskette, so there disk 1 holds a stand-in that runs it.
    setup_ = SETUP_PROGRAM;
    if (SANITIZED_BUILD) {
      setup_ = product_ + "/setup";
      Write("setup", "#!/bin/sh\nexec '" SETUP_PROGRAM "' \"$@\"\n");
      chmod(setup_.c_str(), 0755);
    }
  }
  void TearDown() override {
    std::error_code ec;
    stdfs::remove_all(root_, ec);
  }

  void Write(const std::string& name, const std::string& data) {
    ASSERT_TRUE(fs::WriteFile(product_ + "/" + name, data));
    original_[name] = data;
  }

  std::string Manifest(const std::string& extra = "") const {
    std::string p = product_;
    return "dir\t.\ndir\tphrases\ndir\tqvldata\n"
           "file\tsetup\t.\tsetup\t" + setup_ + "\tSetup\tセットアップ\n"
           "file\tsetup.hlp\t.\tsetup\t" + p + "/setup.hlp\tSetup help\tヘルプ\n"
           "file\tquavlet1\t.\tinstall\t" + p + "/quavlet1\tComposer\t本体\n"
           "menu\tquavlet1\tQuavlet\tQuavlet\n"
           "associate\tqvl\tquavlet1\n"
           "file\tquavlet1.hlp\t.\tinstall\t" + p + "/quavlet1.hlp\tHelp\tヘルプ\n"
           "file\tbig.dat\t.\tinstall\t" + p + "/big.dat\tData\tデータ\n"
           "file\tquavlet.ini\t.\tinstall\t" + p + "/quavlet.ini\tSettings\t設定\n"
           "file\tnotyet\t.\tinstall\t" + p + "/notyet.so\tLater\t後で\n"
           "missing\tcueport\tno target 'cueport' in this build yet\n"
           "tree\tphrases\tphrases\tinstall\t" + p + "/phrases\t*.mid\tPhrase\tフレーズ\n" +
           extra +
           "profile\tquavlet.ini\tSettings\tHomePath\t@DefPath\n"
           "tool\tstrip\t" STRIP_PROGRAM "\ntool\tmscompress\t" MSCOMPRESS_PROGRAM
           "\ntool\tldd\t" LDD_PROGRAM "\nbindir\t" + fs::FolderOf(SETUP_PROGRAM) + "\n" +
           "capacity\t" + std::to_string(kCapacity) + "\n";
  }

  Outcome LayOut(const std::string& manifest) {
    std::string path = root_ + "/manifest.txt";
    EXPECT_TRUE(fs::WriteFile(path, manifest));
    return RunProgram({DISKLAYOUT_PROGRAM, "--manifest", path, "--out", out_});
  }

  std::vector<std::string> Disks() const { return testing::DiskFolders(out_); }

  // Reads both scripts with setup from disk 1 and checks that they list
  // every file laid out, on the disk where it lies, and nothing else.
  void CheckScriptsMatchDisks(const std::set<std::string>& setupOnly) {
    std::vector<std::string> disks = Disks();
    ASSERT_FALSE(disks.empty());
    for (const char* language : {"--english", "--japanese"}) {
      std::string script = disks[0] + (std::string(language) == "--english" ? "/SETUPE.INF" : "/SETUP.INF");
      Outcome check = RunProgram({disks[0] + "/setup", "--check-script", script, language});
      ASSERT_EQ(check.status, 0) << check.output;
      std::vector<Listed> listed = ParseCheckScript(check.output);
      std::set<std::string> seen;
      for (const Listed& l : listed) {
        ASSERT_GE(l.disk, 1);
        ASSERT_LE(l.disk, static_cast<int>(disks.size()));
        const std::string folder = l.subdir == "." ? "" : l.subdir + "/";
        std::string onDisk = folder + l.diskName;
        if (l.diskName.find('*') != std::string::npos) {
          // A wildcard line copies every file of its folder on its disk that
          // it matches, and must match one at least.
          int matched = 0;
          for (const fs::DirEntry& e : fs::ListDirectory(disks[l.disk - 1] + "/" + folder, l.diskName)) {
            if (e.isDirectory) continue;
            ++matched;
            EXPECT_TRUE(seen.insert(std::to_string(l.disk) + ":" + folder + e.name).second) << folder + e.name;
          }
          EXPECT_GT(matched, 0) << onDisk << " on disk " << l.disk << " matches no file";
          continue;
        }
        EXPECT_TRUE(fs::IsFile(disks[l.disk - 1] + "/" + onDisk)) << onDisk << " on disk " << l.disk;
        EXPECT_TRUE(seen.insert(std::to_string(l.disk) + ":" + onDisk).second) << onDisk;
      }
      for (std::size_t d = 0; d < disks.size(); ++d) {
        for (const auto& [file, size] : FilesOf(disks[d])) {
          // The list of expanded files is the installer's own, not the script's.
          if (d == 0 && (setupOnly.count(file) || file == setup::kExpandedSumsFile)) continue;
          EXPECT_TRUE(seen.count(std::to_string(d + 1) + ":" + file))
              << language << ": " << file << " on disk " << d + 1 << " is not in the script";
        }
      }
    }
  }

  std::string root_, product_, out_, setup_;
  std::map<std::string, std::string> original_;
};

const std::set<std::string> kSetupOnly = {"setup", "setup.hlp", "SETUP.INF", "SETUPE.INF"};

TEST_F(Layout, DiskettesHoldTheProductAndSetupReadsThemFromDiskOne) {
  Outcome run = LayOut(Manifest());
  ASSERT_EQ(run.status, 0) << run.output;
  // What is not built yet is left off, with a warning naming it.
  EXPECT_NE(run.output.find("warning: notyet is left off the diskettes"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("warning: cueport is left off the diskettes: no target 'cueport'"),
            std::string::npos);

  std::vector<std::string> disks = Disks();
  ASSERT_EQ(disks.size(), 2u);  // big.dat does not fit beside the rest
  for (const std::string& disk : disks) {
    std::uint64_t bytes = 0;
    DisketteSpace space(kCapacity);
    for (const auto& [file, size] : FilesOf(disk)) {
      bytes += size;
      std::string dir = fs::FolderOf(file);
      space.Add(dir.empty() ? "." : dir, fs::EntryName(file), size);
    }
    EXPECT_LE(bytes, kCapacity) << disk;
    EXPECT_LE(space.Used(), kCapacity) << disk;
  }
  // Disk 1: setup and its files uncompressed, both scripts.
  for (const char* f : {"setup", "setup.hlp", "SETUP.INF", "SETUPE.INF"}) {
    EXPECT_TRUE(fs::IsFile(disks[0] + "/" + f)) << f;
  }
  EXPECT_FALSE(platform::lz::IsCompressed(disks[0] + "/setup"));
  int bigDisk = 0;
  for (const Row& row : ReadListing(out_)) bigDisk = row.onDisk == "big.dat" ? row.disk : bigDisk;
  ASSERT_GT(bigDisk, 0);
  EXPECT_TRUE(fs::IsFile(disks[bigDisk - 1] + "/big.dat"));  // nothing to gain: plain
  EXPECT_FALSE(platform::lz::IsCompressed(disks[bigDisk - 1] + "/big.dat"));
  EXPECT_FALSE(fs::Exists(disks[0] + "/phrases/readme.txt"));  // not a *.mid

  CheckScriptsMatchDisks(kSetupOnly);

  // Compressed files expand to the original bytes, by the installer's
  // expansion and by msexpand. The listing says what each file becomes.
  int compressed = 0;
  for (const Row& row : ReadListing(out_)) {
    std::string path = disks[row.disk - 1] + "/" + row.onDisk;
    const std::string& installed = row.installed;
    if (!platform::lz::IsCompressed(path)) continue;
    ++compressed;
    std::string expanded = Expand(path);
    if (installed == "quavlet1") {
      // The program is stripped of its debugging information, and still runs.
      EXPECT_LT(expanded.size(), fs::FileSize(product_ + "/quavlet1").value());
      ASSERT_TRUE(fs::WriteFile(root_ + "/quavlet1", expanded));
      chmod((root_ + "/quavlet1").c_str(), 0755);
      Outcome usage = RunProgram({root_ + "/quavlet1"});
      EXPECT_EQ(usage.status, 2) << usage.output;
      EXPECT_NE(usage.output.find("usage: disks_fixture_program"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(original_.count(installed)) << installed;
    EXPECT_EQ(expanded, original_[installed]) << path;
    Outcome ms = RunProgram({"/bin/sh", "-c", "msexpand < '" + path + "' | cmp -s - '" + product_ +
                                              "/" + installed + "'"});
    EXPECT_EQ(ms.status, 0) << path << ms.output;
  }
  EXPECT_EQ(compressed, 32);  // the program, the help file and 30 phrases

  // Disk 1 lists what every installed file expands to, by its installed
  // path, and nothing else.
  std::string sumsText;
  ASSERT_TRUE(fs::ReadFile(disks[0] + "/" + std::string(setup::kExpandedSumsFile), sumsText));
  setup::ExpandedSums sums = setup::ExpandedSums::Parse(sumsText);
  std::size_t installed = 0;
  for (const Row& row : ReadListing(out_)) {
    if (!row.IsInstalled()) continue;
    ++installed;
    const std::string* listed = sums.Find(row.installed);
    ASSERT_TRUE(listed) << row.installed;
    ASSERT_TRUE(fs::WriteFile(root_ + "/expanded", Expand(disks[row.disk - 1] + "/" + row.onDisk)));
    EXPECT_EQ(setup::Sha256OfFile(root_ + "/expanded"), *listed) << row.installed;
  }
  EXPECT_GT(installed, 30u);
  EXPECT_EQ(sums.size(), installed);
}

TEST_F(Layout, ScriptsFollowTheFileList) {
  ASSERT_EQ(LayOut(Manifest()).status, 0);
  std::string before;
  ASSERT_TRUE(fs::ReadFile(out_ + "/disk1/SETUPE.INF", before));
  EXPECT_EQ(before.find("Extra file"), std::string::npos);

  // One more file in the list: the scripts name it.
  Write("extra.txt", Text(2000, 99));
  ASSERT_EQ(LayOut(Manifest("file\textra\t.\tinstall\t" + product_ + "/extra.txt\tExtra file\t追加\n"))
                .status,
            0);
  std::string after;
  ASSERT_TRUE(fs::ReadFile(out_ + "/disk1/SETUPE.INF", after));
  EXPECT_NE(after.find("Extra file, extra.tx_, 0, "), std::string::npos) << after;
  CheckScriptsMatchDisks(kSetupOnly);

  // A file taken out of the list: gone from the scripts and the disks, and
  // a disk no longer needed is gone too.
  std::string manifest = Manifest();
  std::size_t big = manifest.find("file\tbig.dat");
  manifest.erase(big, manifest.find('\n', big) + 1 - big);
  ASSERT_EQ(LayOut(manifest).status, 0);
  EXPECT_EQ(Disks().size(), 1u);
  std::string without;
  ASSERT_TRUE(fs::ReadFile(out_ + "/disk1/SETUPE.INF", without));
  EXPECT_EQ(without.find("big.dat"), std::string::npos);
  EXPECT_FALSE(fs::Exists(out_ + "/disk2"));
  CheckScriptsMatchDisks(kSetupOnly);
}

TEST_F(Layout, AFileBiggerThanADisketteStopsTheLayoutAndKeepsTheOldDisks) {
  ASSERT_EQ(LayOut(Manifest()).status, 0);
  Write("huge.dat", Random(kCapacity + 1000, 7));
  Outcome run = LayOut(Manifest("file\thuge\t.\tinstall\t" + product_ + "/huge.dat\tHuge\t大\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("error: huge.dat is " + std::to_string(kCapacity + 1000) +
                            " bytes, more than one diskette holds"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::IsFile(out_ + "/disk1/SETUPE.INF"));
  EXPECT_EQ(Disks().size(), 2u);
}

TEST_F(Layout, WithoutTheSetupProgramThereIsNoDiskOne) {
  std::string manifest = Manifest();
  manifest.replace(manifest.find(setup_), setup_.size(), root_ + "/none");
  Outcome run = LayOut(manifest);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the setup program is not built"), std::string::npos) << run.output;
}

TEST(Ldd, ReadsResolvedAndMissingLibraries) {
  std::vector<LinkedLibrary> libs = ParseLddOutput(
      "\tlinux-vdso.so.1 (0x00007ffd)\n"
      "\tlibquavletmci.so => /b/bin/libquavletmci.so (0x00007f01)\n"
      "\tlibcueport.so => not found\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f02)\n");
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[0].name, "libquavletmci.so");
  EXPECT_EQ(libs[0].path, "/b/bin/libquavletmci.so");
  EXPECT_EQ(libs[1].name, "libcueport.so");
  EXPECT_EQ(libs[1].path, "");
}

// A program that links a library of ours: the library goes beside it, on
// disk 1 uncompressed when the program runs from there, and it runs there.
TEST_F(Layout, LibrariesOfOursGoWithTheProgramsThatLinkThem) {
  std::string lib = fs::EntryName(GREETING_LIBRARY);
  std::string program = fs::EntryName(GREETER_PROGRAM);
  std::string head = "dir\t.\n"
                     "file\tsetup\t.\tsetup\t" + setup_ + "\tSetup\tセットアップ\n"
                     "tool\tstrip\t" STRIP_PROGRAM "\ntool\tmscompress\t" MSCOMPRESS_PROGRAM
                     "\ntool\tldd\t" LDD_PROGRAM "\nbindir\t" + fs::FolderOf(GREETER_PROGRAM) +
                     "\ncapacity\t" + std::to_string(kCapacity) + "\n";
  for (const char* placement : {"both", "install"}) {
    SCOPED_TRACE(placement);
    Outcome run = LayOut(head + "file\tgreeter\t.\t" + placement + "\t" GREETER_PROGRAM "\tGreeter\tG\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: " + lib + " is linked by " + program +
                              " but not in the file list; added beside it"),
              std::string::npos)
        << run.output;
    CheckScriptsMatchDisks({"setup", "SETUP.INF", "SETUPE.INF"});
    std::string listing;
    ASSERT_TRUE(fs::ReadFile(out_ + "/layout.txt", listing));
    if (std::string(placement) == "both") {
      EXPECT_NE(listing.find("disk1\t" + lib + "\t"), std::string::npos) << listing;
      EXPECT_FALSE(platform::lz::IsCompressed(out_ + "/disk1/" + lib));
      Outcome greet = RunProgram({out_ + "/disk1/" + program});
      EXPECT_EQ(greet.status, 0) << greet.output;
      EXPECT_EQ(greet.output, "greetings from the library beside me\n");
    } else {
      // Installed only: compressed like every other installed file.
      EXPECT_NE(listing.find("\t" + lib + "\n"), std::string::npos) << listing;
      EXPECT_NE(listing.find(lib.substr(0, lib.size() - 1) + "_\t"), std::string::npos) << listing;
    }
  }
}

// The real build's file list, with whatever of the product this build has.
TEST_F(Layout, TheBuildsOwnFileList) {
  std::string manifest;
  ASSERT_TRUE(fs::ReadFile(REAL_MANIFEST, manifest));
  Outcome run = RunProgram({DISKLAYOUT_PROGRAM, "--manifest", REAL_MANIFEST, "--out", out_});
  ASSERT_EQ(run.status, 0) << run.output;
  for (const std::string& disk : Disks()) {
    std::uint64_t bytes = 0;
    for (const auto& [file, size] : FilesOf(disk)) bytes += size;
    EXPECT_LE(bytes, std::uint64_t{BUILD_DISK_CAPACITY}) << disk;
  }
  if (!SANITIZED_BUILD) {
    EXPECT_EQ(BUILD_DISK_CAPACITY, 1457664);
  }
  CheckScriptsMatchDisks({"setup", "setup.hlp", "setupe.hlp", "SETUP.INF", "SETUPE.INF"});
}

// The build's diskettes installed the way their English script says, by
// the installer's own reader and expansion (the copy phase without its
// windows): every file arrives whole, the installed quavlet.ini points at
// the installed folders, and the installed programs run where they stand.
TEST_F(Layout, TheBuildsDiskettesInstalledByTheirScriptRun) {
  ASSERT_EQ(RunProgram({DISKLAYOUT_PROGRAM, "--manifest", REAL_MANIFEST, "--out", out_}).status, 0);
  std::vector<std::string> disks = Disks();
  std::string text;
  ASSERT_TRUE(fs::ReadFile(disks[0] + "/SETUPE.INF", text));
  setup::SetupScript script;
  ASSERT_EQ(setup::ParseSetupScript(text, {"/w", "/w/system", root_}, script), setup::kReadOk);

  std::string inst = root_ + "/installed";
  for (const setup::DirEntry& d : script.dirs)
    ASSERT_TRUE(fs::MakeDirectories(inst + "/" + d.subdir, fs::Target::kAsGiven));
  int copied = 0;
  for (const setup::FileEntry& f : script.files) {
    const std::string& subdir = script.dirs[setup::FindDir(script, f.dirNumber)].subdir;
    std::string from = disks[f.diskNumber - 1] + "/" + subdir;
    for (const fs::DirEntry& e : fs::ListDirectory(from, f.diskName)) {
      std::string target = e.name;
      setup::ApplyExtensionMapping(script, target);
      std::string to = inst + "/" + subdir + "/" + target;
      ASSERT_TRUE(fs::WriteFile(to, Expand(from + "/" + e.name))) << to;
      std::string head;
      if (fs::ReadFilePrefix(to, 4, head) && head == "\x7f" "ELF") chmod(to.c_str(), 0755);
      ++copied;
    }
  }
  EXPECT_EQ(copied, script.totalFilesCount);
  // Non-program files arrive byte for byte as built.
  int checked = 0;
  for (const Row& row : ReadListing(out_)) {
    if (!row.IsInstalled()) continue;  // disk 1's own
    std::string installed = inst + "/" + row.installed;
    // The settings arrive as shipped; the copy in bin is the composer's own
    // once it has run there.
    std::string built = row.installed == "quavlet.ini" ? std::string(SHIPPED_SETTINGS)
                                                       : fs::FolderOf(SETUP_PROGRAM) + "/" + row.installed;
    ASSERT_TRUE(fs::IsFile(installed)) << installed;
    std::string a, b;
    if (IsElf(installed) || !fs::ReadFile(built, b)) continue;
    ASSERT_TRUE(fs::ReadFile(installed, a));
    EXPECT_EQ(a, b) << row.installed;
    ++checked;
  }
  EXPECT_GT(checked, 0);

  for (const setup::ProfileEntry& p : script.profileEntries) {
    std::string value = p.value == "@DefPath" ? inst : p.value == "@Name" ? "Ann" : p.value;
    ASSERT_TRUE(platform::profile::WritePrivateProfileString(p.section, p.key, value,
                                                              inst + "/" + p.profileName));
  }
  std::string ini = inst + "/quavlet.ini";
  EXPECT_EQ(platform::profile::GetPrivateProfileString("Settings", "HomePath", "", 255, ini), inst);
  std::string data = platform::profile::GetPrivateProfileString("Settings", "DataPath", "", 255, ini);
  EXPECT_TRUE(fs::IsDirectory(inst + "/" + data)) << data;
  EXPECT_EQ(platform::profile::GetPrivateProfileString("User", "Name", "", 255, ini), "Ann");

  // The installed Program Manager runs from the installed folder.
  Outcome list = RunProgram({"/usr/bin/env", "XDG_DATA_HOME=" + root_ + "/xdg-data",
                             "XDG_CONFIG_HOME=" + root_ + "/xdg-config", inst + "/progman", "--list"});
  EXPECT_EQ(list.status, 0) << list.output;

  // And so does the installed composer, once the build has it: it exports
  // an installed demo song with the installed settings and phrases.
  if (!fs::IsFile(inst + "/quavlet1")) return;
  std::vector<fs::DirEntry> songs = fs::ListDirectory(inst + "/qvldata", "*.qvl");
  ASSERT_FALSE(songs.empty());
  std::string mid = root_ + "/song.mid";
  Outcome run = RunProgram({inst + "/quavlet1", "--export-smf", inst + "/qvldata/" + songs[0].name, mid});
  EXPECT_EQ(run.status, 0) << run.output;
  std::string head;
  EXPECT_TRUE(fs::ReadFilePrefix(mid, 4, head) && head == "MThd") << run.output;
}

// The same through the installer's own run: tests/install_test.cpp.

}  // namespace
}  // namespace disks
