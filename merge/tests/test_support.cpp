#include "merge/tests/test_support.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "merge/core/song_weld.h"
#include "platform/fs/fs.h"

namespace songweld::test {

namespace {
constexpr unsigned char kFill = 0xA5;
}

TempDir::TempDir() {
  std::string tmpl = "/tmp/mt-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string full = PathOf(name);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  if (!platform::fs::WriteFile(full, bytes)) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::Read(std::string_view name) const {
  std::string out;
  // A file that cannot be read gives this marker instead of an exception, so a comparison in the
  // test fails and shows it.
  if (!platform::fs::ReadFile(PathOf(name), out)) return "<missing>";
  return out;
}

SongWeldEntry SharedSongWeld() {
  // Bound once per process and never closed, so the pointer stays valid. The check below runs on
  // every call, so each test that asks for a missing entry fails, not just the first.
  static SongWeldEntry entry = [] {
    void* library = ::dlopen(BinPath("libsongweld.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<SongWeldEntry>(::dlsym(library, "SONGWELD")) : nullptr;
  }();
  EXPECT_NE(entry, nullptr) << "libsongweld.so or its SONGWELD cannot be bound";
  return entry;
}

SongWeldEntry CoreSongWeld() { return &songweld::SongWeld; }

WeldResult Weld(const std::string& songFile, SongWeldEntry entry) {
  if (!entry) return {1, "no entry", false, false};
  char buffer[128];
  std::memset(buffer, kFill, sizeof buffer);
  WeldResult r;
  r.code = entry(songFile.c_str(), buffer);
  r.bufferUntouched = true;
  r.tailUntouched = true;
  for (std::size_t i = 0; i < sizeof buffer; ++i) {
    if (static_cast<unsigned char>(buffer[i]) != kFill) {
      r.bufferUntouched = false;
      // A text of 98 characters and its zero fill bytes 0 to 98 and leave the tail alone; one
      // character more puts the zero in byte 99 and clears the flag.
      if (i >= 99) r.tailUntouched = false;
    }
  }
  // strnlen bounds the read, since the entry may have written no terminating zero.
  r.message = r.bufferUntouched ? std::string() : std::string(buffer, strnlen(buffer, sizeof buffer));
  return r;
}

std::string WeldOk(const TempDir& dir, std::string_view song, std::string_view songName) {
  std::string path = dir.Write(songName, song);
  WeldResult r = Weld(path);
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_TRUE(r.bufferUntouched);
  return dir.Read(songName);
}

std::string ExpectedSmf(int division, const testing::Track& track) {
  return testing::Smf(0, division, {track});
}

testing::Track& TempoEvent(testing::Track& track, std::uint32_t micros) {
  // Three bytes, high one first: 500000 is 0x07A120 and gives 07 A1 20. Bits above the 24th are
  // cut off.
  return track.Meta(0, 0x51, testing::Bytes({static_cast<int>(micros >> 16 & 0xFF),
                                             static_cast<int>(micros >> 8 & 0xFF),
                                             static_cast<int>(micros & 0xFF)}));
}

std::string Phrase(const testing::Track& track, int division) {
  return testing::Smf(0, division, {track});
}

std::string PhraseOfSize(std::size_t size) {
  // Headers, delta, status and end of track: 28 bytes, then the data's
  // length in one to four bytes and the data.
  for (std::size_t lengthBytes = 1; lengthBytes <= 4; ++lengthBytes) {
    if (size < 28 + lengthBytes) break;
    const std::size_t data = size - 28 - lengthBytes;
    if (testing::VarLen(static_cast<std::uint32_t>(data)).size() != lengthBytes) continue;
    std::string phrase = Phrase(testing::Track().Sysex(0, std::string(data, '\x11')).EndOfTrack());
    EXPECT_EQ(phrase.size(), size);
    return phrase;
  }
  ADD_FAILURE() << "no phrase file of " << size << " bytes";
  return {};
}

int RunCommand(const std::string& command, std::string* output) {
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  int status = ::pclose(pipe);
  if (output) *output = text;
  // -1 stands for a pipe that could not be opened or a shell that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BinPath(std::string_view name) {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  // A variable that is set but empty counts as unset.
  return std::string(bin && *bin ? bin : MERGE_TEST_BIN_DIR) + "/" + std::string(name);
}

std::string SourceDir() {
  const char* dir = std::getenv("QUAVLET_SOURCE_DIR");
  return dir && *dir ? dir : MERGE_TEST_SOURCE_DIR;
}

}  // namespace songweld::test
