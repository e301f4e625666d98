// Helpers shared by the merge library's tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "merge/testing/smf_writer.h"

namespace songweld::test {

// A scratch folder under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` (folders are made) and returns the full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  std::string PathOf(std::string_view name) const;

 private:
  std::string path_;
};

struct WeldResult {
  int code;
  std::string message;
  bool bufferUntouched;   // the whole 128-byte buffer kept its fill pattern
  bool tailUntouched;     // bytes 99 to 127 kept it
};

using SongWeldEntry = std::int16_t (*)(const char* songFile, char* message);

// SONGWELD of the built libsongweld.so, bound by name through dlopen/dlsym
// (the test fails when it cannot be bound).
SongWeldEntry SharedSongWeld();

// The library's code linked into the test.
SongWeldEntry CoreSongWeld();

// Calls a merge entry (by default the library's code linked in) with a
// 128-byte buffer filled with a pattern. A null entry gives code 1, which
// no call returns.
WeldResult Weld(const std::string& songFile, SongWeldEntry entry = CoreSongWeld());

// A merge that must succeed; returns the output file's bytes.
std::string WeldOk(const TempDir& dir, std::string_view song, std::string_view songName = "song.sng");

// The expected output: a format 0 file of one track with `division`.
std::string ExpectedSmf(int division, const testing::Track& track);

// The tempo event of the output, delta 0 (`micros` per quarter note).
testing::Track& TempoEvent(testing::Track& track, std::uint32_t micros = 500000);

// A phrase file of one track (format 0) at `division`.
std::string Phrase(const testing::Track& track, int division = 480);

// A phrase file of exactly `size` bytes (at least 33): one system-exclusive
// event at tick 0, whose data fills the file, and the end of track.
std::string PhraseOfSize(std::size_t size);

// Runs a shell command line; returns its exit status and its output
// (stdout and stderr together).
int RunCommand(const std::string& command, std::string* output = nullptr);

// A build product in $QUAVLET_BIN_DIR (build/bin), and the top of the
// source tree ($QUAVLET_SOURCE_DIR); both fall back to the folders this
// test was built for.
std::string BinPath(std::string_view name);
std::string SourceDir();

}  // namespace songweld::test
