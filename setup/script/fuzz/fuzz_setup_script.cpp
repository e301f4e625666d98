// Random and truncated setup scripts: the reader gives a result or rejects
// the script, and every query on what it read stays in bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/script/setup_script.h"

namespace {

// The query codes whose answer depends on the index: the entry of a table
// at that position, or the entry whose number it is.
constexpr int kIndexedCodes[] = {10, 11, 13, 14, 15, 17, 18, 19, 20, 26,
                                 27, 28, 30, 31, 34, 35, 36, 37, 40, 41};

constexpr std::array<bool, 49> ReadsAnEntry() {
  std::array<bool, 49> reads{};
  for (int code : kIndexedCodes) reads[static_cast<std::size_t>(code)] = true;
  return reads;
}
constexpr std::array<bool, 49> kReadsAnEntry = ReadsAnEntry();

const setup::ScriptEnvironment kEnv{"/win", "/win/system", "/home/u"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    setup::SetScriptDebugOutput([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data),
                        size < setup::kScriptTextLimit ? size : setup::kScriptTextLimit);
  setup::SetupScript script;
  int result = setup::ParseSetupScript(text, kEnv, script);
  if (result != setup::kReadOk && result != setup::kReadIllegalFormat) __builtin_trap();
  if (result != setup::kReadOk) return 0;
  // Codes that read no entry give the same answer at every index and are
  // asked once; the others are asked at every index from -3 to 39. Each
  // code starts from "PLAYER.EXE" as its text: query 22 looks that name up
  // and leaves the text as it is, and it is the only code that reads the
  // text it is given.
  std::string buffer;
  for (int code = 1; code <= 48; ++code) {
    buffer = "PLAYER.EXE";
    if (!kReadsAnEntry[static_cast<std::size_t>(code)]) {
      setup::QueryScript(script, code, 0, buffer);
      continue;
    }
    for (int index = -3; index < 40; ++index) {
      setup::QueryScript(script, code, index, buffer);
    }
  }
  for (const setup::FileEntry& e : script.files) {
    std::string name = e.diskName;
    setup::ApplyExtensionMapping(script, name);
  }
  return 0;
}
