// Random and truncated setup scripts: the reader gives a result or rejects
// the script, and every query on what it read stays in bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/script/setup_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    setup::SetScriptDebugOutput([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data),
                        size < setup::kScriptTextLimit ? size : setup::kScriptTextLimit);
  setup::ScriptEnvironment env{"/win", "/win/system", "/home/u"};
  setup::SetupScript script;
  int result = setup::ParseSetupScript(text, env, script);
  if (result != setup::kReadOk && result != setup::kReadIllegalFormat) __builtin_trap();
  if (result != setup::kReadOk) return 0;
  std::string buffer;
  for (int code = 1; code <= 48; ++code) {
    for (int index = -3; index < 40; ++index) {
      buffer = "PLAYER.EXE";
      setup::QueryScript(script, code, index, buffer);
    }
  }
  for (const setup::FileEntry& e : script.files) {
    std::string name = e.diskName;
    setup::ApplyExtensionMapping(script, name);
  }
  return 0;
}
