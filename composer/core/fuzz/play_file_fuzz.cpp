// Any bytes as a phrase file previewed through the play file: the tempo
// rewrite and the program change search never crash, change at most the
// first 256 bytes of the play file, never its length, and write no other
// file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "composer/core/midi/midi_prefix.h"
#include "composer/core/midi_file_utils.h"
#include "composer/core/tests/fake_views.h"
#include "composer/core/texts.h"
#include "platform/fs/fs.h"

namespace core = composer::core;

namespace {

const std::string& Directory() {
  // Kept for the whole run: the clean-up at exit still needs it.
  static const std::string& dir = *new std::string([] {
    const char* base = std::getenv("TMPDIR");
    // The working directory otherwise: libFuzzer ends without the clean-up
    // at exit, and the fuzz runner removes its working directory itself.
    std::string tmpl = std::string(base && *base ? base : ".") + "/play_file_fuzz.XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::atexit([] {
      ::unlink((dir + "/temp000C.mid").c_str());
      ::rmdir(dir.c_str());
    });
    return tmpl;
  }());
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string play = Directory() + "/temp000C.mid";
  if (!platform::fs::WriteFile(play, bytes)) std::abort();
  core::Texts texts;
  core::testing::RecordingPrompter prompter;
  core::ErrorReporter reporter(texts, prompter);
  int tempo = size > 0 ? 30 + data[size - 1] : 120;
  long removed = core::RewriteTempo(play, tempo, texts, prompter, reporter);
  int program = core::ReadProgChange(play, texts, prompter, reporter);
  // The program byte is taken as it stands (a broken file may hold 128-255
  // there); the phrase library files such values under Others.
  if (removed < -1 || program < -1 || program > 15 * 1000 + 255) __builtin_trap();
  std::string after;
  if (!platform::fs::ReadFile(play, after)) std::abort();
  if (after.size() != bytes.size()) __builtin_trap();
  if (bytes.size() > core::midi::kPrefixSize &&
      after.compare(core::midi::kPrefixSize, std::string::npos, bytes, core::midi::kPrefixSize) != 0)
    __builtin_trap();
  if (platform::fs::ListDirectory(Directory()).size() != 1) __builtin_trap();
  return 0;
}
