// Fuzz target: a song file and up to eight phrase files (see fuzz_input.h)
// are written to a scratch folder and merged. Whatever the bytes, the call
// must return one of the library's codes, keep its message within 99 bytes
// of the buffer and, on success, leave a well-formed file header.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "merge/core/song_weld.h"
#include "merge/fuzz/fuzz_input.h"
#include "platform/fs/fs.h"

namespace {

std::string scratch;
int startFolder = -1;  // the fuzzer's own folder, where its corpus lies

void RemoveScratch() {
  for (const auto& e : platform::fs::ListDirectory(scratch)) platform::fs::RemoveFile(platform::fs::Join(scratch, e.name));
  ::rmdir(scratch.c_str());
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_songweld: %s\n", what);
  std::abort();
}

bool IsResultCode(int rc) { return rc == 0 || rc == -1 || (rc <= -100 && rc >= -105); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/songweld-fuzz-XXXXXX";
  if (!::mkdtemp(tmpl.data())) Fail("cannot make a scratch folder");
  scratch = tmpl;
  startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startFolder < 0) Fail("cannot hold the current folder");
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Relative phrase names are taken from the scratch folder during the call.
  if (::chdir(scratch.c_str()) != 0) Fail("cannot enter the scratch folder");
  auto parts = songweld::fuzzing::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!platform::fs::WriteFile("song.sng", parts[0])) Fail("cannot write the song file");
  for (std::size_t k = 1; k < parts.size(); ++k)
    if (!platform::fs::WriteFile("p" + std::to_string(k - 1) + ".mid", parts[k])) Fail("cannot write a phrase");

  char message[128];
  std::memset(message, 0xA5, sizeof message);
  const int rc = songweld::SongWeld("song.sng", message);
  if (!IsResultCode(rc)) Fail("unknown result code");
  for (std::size_t i = 99; i < sizeof message; ++i)
    if (static_cast<unsigned char>(message[i]) != 0xA5) Fail("message beyond 99 bytes");
  if (rc == 0) {
    for (unsigned char c : message)
      if (c != 0xA5) Fail("message written on success");
    std::string out;
    if (!platform::fs::ReadFile("song.sng", out)) Fail("output missing");
    if (out.size() < 33 || out.compare(0, 4, "MThd") != 0 || out.compare(14, 4, "MTrk") != 0) Fail("bad header");
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<unsigned char>(out[18])) << 24 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(out[19])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(out[20])) << 8 |
                                 static_cast<unsigned char>(out[21]);
    if (length != out.size() - 22) Fail("track length does not match");
    if (out.compare(out.size() - 3, 3, "\xFF\x2F\x00", 3) != 0) Fail("no end of track");
  } else if (std::memchr(message, '\0', 99) == nullptr) {
    Fail("message not terminated");
  }
  for (std::size_t k = 1; k < parts.size(); ++k) platform::fs::RemoveFile("p" + std::to_string(k - 1) + ".mid");
  if (::fchdir(startFolder) != 0) Fail("cannot go back to the starting folder");
  return 0;
}
