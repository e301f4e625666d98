// The composer's two libraries, bound by name at their first call: the
// phrase merge library (libsongweld.so, SONGWELD) and the sequencer bridge
// (libcueport.so, PLAYMESSAGE and GETPLAYMESSAGE), both found beside the
// running program. A library that cannot be loaded is reported through the
// error reporter under the calling procedure's name ("Error in loading
// DLL", 48, with the library's path and the loader's reason).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "composer/core/common/error_reporter.h"

namespace composer::core {

inline constexpr int kErrLoadingLibrary = 48;
inline constexpr std::string_view kSongWeldFileName = "libsongweld.so";
inline constexpr std::string_view kCuePortFileName = "libcueport.so";
// The size of every message buffer handed to the merge library.
inline constexpr std::size_t kMergeMessageSize = 128;
// What the bridge calls answer when the library is missing: the MCI error
// "the driver cannot be loaded".
inline constexpr uint32_t kMciCannotLoadDriver = 266;

// A shared library opened once, at its first use.
class BoundLibrary {
 public:
  // `directory` empty: the running program's directory.
  BoundLibrary(std::string directory, std::string_view fileName);
  ~BoundLibrary();
  BoundLibrary(const BoundLibrary&) = delete;
  BoundLibrary& operator=(const BoundLibrary&) = delete;

  // The address of an exported function (tried as written, then in upper
  // and in lower case); nullptr with the reason in `error`.
  void* Symbol(std::string_view name, std::string& error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

// SONGWELD: merges a song file into the Standard MIDI File of the same name.
class SongWeldLibrary {
 public:
  explicit SongWeldLibrary(std::string directory = {});

  // Calls SONGWELD; the result code, the message taken up to its first NUL.
  // False (after a report under `procedure`) when the library cannot be
  // bound; it is tried again at the next call.
  bool SongWeld(std::string_view songFile, int& result, std::string& message, const ErrorReporter& reporter,
                std::string_view procedure);

 private:
  BoundLibrary library_;
  void* function_ = nullptr;
};

// PLAYMESSAGE and GETPLAYMESSAGE. A library that cannot be bound is
// reported once; every call then answers kMciCannotLoadDriver.
class CuePortLibrary {
 public:
  explicit CuePortLibrary(std::string directory = {});

  uint32_t PlayMessage(uintptr_t window, const std::string& command, const ErrorReporter& reporter,
                       std::string_view procedure);
  // `reply` is a caller-owned buffer of at least 20 bytes.
  uint32_t GetPlayMessage(uintptr_t window, const std::string& command, char* reply,
                          const ErrorReporter& reporter, std::string_view procedure);

 private:
  bool Bind(const ErrorReporter& reporter, std::string_view procedure);

  BoundLibrary library_;
  void* play_ = nullptr;
  void* get_ = nullptr;
  bool failed_ = false;
};

// "Error occurs when Mixing." followed by the code, a line break and the
// merge library's message in parentheses.
std::string MixErrorText(const Texts& texts, int result, std::string_view message);

}  // namespace composer::core
