// Any bytes as a phrase file previewed through the play file: the tempo
// rewrite and the program change search never crash, change at most the
// first 256 bytes of the play file, never its length, and write no other
// file.
//
// The play file lives in a file tree in memory, reached through the same
// file layer calls as a file on the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "composer/core/common/texts.h"
#include "composer/core/phrases/midi/midi_prefix.h"
#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"

namespace core = composer::core;

namespace {

const std::string kDirectory = "/play_file_fuzz";
const std::string kPlay = kDirectory + "/temp000C.mid";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Kept to the very end: nothing may reach a tree already gone.
  platform::fs::UseSystem(new platform::fs::testing::MemorySystem);
  if (!platform::fs::MakeDirectory(kDirectory, platform::fs::Target::kAsGiven)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input and the file read back, in buffers kept from one input to the
  // next: only their contents matter.
  static std::string& input = *new std::string;
  static std::string& readBack = *new std::string;
  input.assign(reinterpret_cast<const char*>(data), size);
  const std::string& bytes = input;
  const std::string& play = kPlay;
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
  std::string& after = readBack;
  if (!platform::fs::ReadFile(play, after)) std::abort();
  if (after.size() != bytes.size()) __builtin_trap();
  if (bytes.size() > core::midi::kPrefixSize &&
      after.compare(core::midi::kPrefixSize, std::string::npos, bytes, core::midi::kPrefixSize) != 0)
    __builtin_trap();
  if (platform::fs::ListDirectory(kDirectory).size() != 1) __builtin_trap();
  return 0;
}
