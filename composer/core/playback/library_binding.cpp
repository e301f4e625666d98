#include "composer/core/playback/library_binding.h"

#include <dlfcn.h>

#include <cstring>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/paths.h"
#include "mcibridge/cueport.h"
#include "merge/songweld.h"
#include "platform/fs/fs.h"
#include "platform/text/ascii.h"

namespace composer::core {

BoundLibrary::BoundLibrary(std::string directory, std::string_view fileName) {
  if (directory.empty()) directory = platform::fs::ExecutableDirectory();
  path_ = JoinPath(directory, fileName);
}

BoundLibrary::~BoundLibrary() {
  // Opened with RTLD_NODELETE: the sequencer's threads may still run in it.
  if (handle_) ::dlclose(handle_);
}

void* BoundLibrary::Symbol(std::string_view name, std::string& error) {
  if (!handle_) {
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
      const char* why = ::dlerror();
      error = why ? why : path_;
      return nullptr;
    }
  }
  for (const std::string& spelling : {std::string(name), platform::text::AsciiUpper(name), platform::text::AsciiLower(name)}) {
    ::dlerror();
    if (void* address = ::dlsym(handle_, spelling.c_str())) return address;
  }
  error = path_ + ": no function " + std::string(name);
  return nullptr;
}

SongWeldLibrary::SongWeldLibrary(std::string directory)
    : library_(std::move(directory), kSongWeldFileName) {}

bool SongWeldLibrary::SongWeld(std::string_view songFile, int& result, std::string& message,
                               const ErrorReporter& reporter, std::string_view procedure) {
  if (!function_) {
    std::string error;
    function_ = library_.Symbol("SONGWELD", error);
    if (!function_) {
      reporter.ReportError(kErrLoadingLibrary, error, procedure);
      return false;
    }
  }
  char buffer[kMergeMessageSize];
  std::memset(buffer, 0, sizeof buffer);
  std::string name(songFile);
  result = reinterpret_cast<SongWeldFunction>(function_)(name.c_str(), buffer);
  message = TrimAtNul(std::string_view(buffer, sizeof buffer));
  return true;
}

CuePortLibrary::CuePortLibrary(std::string directory) : library_(std::move(directory), kCuePortFileName) {}

bool CuePortLibrary::Bind(const ErrorReporter& reporter, std::string_view procedure) {
  if (play_ && get_) return true;
  if (failed_) return false;
  std::string error;
  play_ = library_.Symbol("playmessage", error);
  if (play_) get_ = library_.Symbol("getplaymessage", error);
  if (play_ && get_) return true;
  failed_ = true;
  reporter.ReportError(kErrLoadingLibrary, error, procedure);
  return false;
}

uint32_t CuePortLibrary::PlayMessage(uintptr_t window, const std::string& command, const ErrorReporter& reporter,
                                     std::string_view procedure) {
  if (!Bind(reporter, procedure)) return kMciCannotLoadDriver;
  return reinterpret_cast<PlayMessageFn>(play_)(window, command.c_str());
}

uint32_t CuePortLibrary::GetPlayMessage(uintptr_t window, const std::string& command, char* reply,
                                        const ErrorReporter& reporter, std::string_view procedure) {
  if (!Bind(reporter, procedure)) return kMciCannotLoadDriver;
  return reinterpret_cast<GetPlayMessageFn>(get_)(window, command.c_str(), reply);
}

std::string MixErrorText(const Texts& texts, int result, std::string_view message) {
  return texts.TxtMixError + std::to_string(result) + "\n" + InParentheses(message);
}

}  // namespace composer::core
