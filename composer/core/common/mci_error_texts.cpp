#include "composer/core/common/mci_error_texts.h"

#include <dlfcn.h>

#include <cstdint>

#include "composer/core/common/paths.h"
#include "platform/fs/fs.h"

namespace composer::core {

namespace {

// mciGetErrorString fills a buffer of 255 characters.
constexpr unsigned kBufferSize = 255;
constexpr const char* kMciLibrary = "libquavletmci.so";

using GetErrorStringFn = int (*)(uint32_t, char*, unsigned);

}  // namespace

// The process's MCI service: already loaded when the program links it or
// the bridge brought it in, else the copy beside the program (the loader
// hands back the one already in the process).
void* MciServiceFunction(const char* name) {
  if (void* f = ::dlsym(RTLD_DEFAULT, name)) return f;
  std::string path = JoinPath(platform::fs::ExecutableDirectory(), kMciLibrary);
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return ::dlsym(handle, name);
}

std::string PlatformMciErrorSource::MciErrorString(int number) const {
  static const auto getErrorString = reinterpret_cast<GetErrorStringFn>(MciServiceFunction("mciGetErrorString"));
  char buffer[kBufferSize] = {};
  if (!getErrorString || number < 0 || !getErrorString(static_cast<uint32_t>(number), buffer, kBufferSize))
    return {};
  buffer[kBufferSize - 1] = '\0';
  return buffer;
}

const MciErrorSource& PlatformMciErrorTexts() {
  static const PlatformMciErrorSource texts;
  return texts;
}

}  // namespace composer::core
