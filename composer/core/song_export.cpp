#include "composer/core/song_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>

#include "composer/core/song_document.h"
#include "composer/core/song_writers.h"
#include "platform/fs/fs.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

// A new, empty file beside `target`, with a short name so that the merge
// library's name limit is not reached sooner than with the target's.
std::string MakeTemporaryBeside(const std::string& target) {
  std::string dir = fs::DirName(target);
  if (dir.empty()) dir = ".";
  std::string pattern = fs::Join(dir, ".qvl-XXXXXX");
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) fs::ThrowErrno(target, errno);
  // An exported file gets the permissions of any new file, not mkstemp's.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return pattern;
}

// Flushes a file's data to the disk before it replaces another.
void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fs::ThrowErrno(path, errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0) fs::ThrowErrno(path, err);
}

// The message names the temporary file where the user knows the target.
void NameTarget(std::string& message, const std::string& temporary, std::string_view target) {
  // The search resumes behind the inserted target, so a target whose own text contains the
  // temporary name is not replaced again without end.
  for (std::size_t at = message.find(temporary); at != std::string::npos;
       at = message.find(temporary, at + target.size()))
    message.replace(at, temporary.size(), target);
}

}  // namespace

bool MergeBeside(std::string_view target, std::string_view songFileText, SongWeldLibrary& songWeld,
                 const ErrorReporter& reporter, std::string_view procedure, int& result, std::string& message) {
  const std::string resolved = fs::Resolve(target);
  const std::string temporary = MakeTemporaryBeside(resolved);
  try {
    int error = 0;
    if (!fs::WriteFile(temporary, songFileText, &error)) throw fs::Error(error, temporary);
    if (!songWeld.SongWeld(temporary, result, message, reporter, procedure)) {
      fs::RemoveFile(temporary);
      return false;
    }
    if (result < 0) {
      NameTarget(message, temporary, target);
      fs::RemoveFile(temporary);
      return true;
    }
    SyncFile(temporary);
    if (!fs::RenameFile(temporary, resolved, &error)) throw fs::Error(error, resolved);
    return true;
  } catch (...) {
    fs::RemoveFile(temporary);
    throw;
  }
}

bool ExportSMF(std::string_view name, CoreState& state, SongWeldLibrary& songWeld) {
  PointerView& pointer = *state.views.pointer;
  const ErrorReporter reporter = state.Reporter();
  try {
    if (fs::Exists(name) && !AskOverwrite(name, state.texts, *state.views.prompter)) return false;
    pointer.SetPointer(PointerBusy);
    std::string text;
    // An empty song still becomes a file with the reset file, title and tempo.
    SaveSong(text, kSaveExport, state.song, state.settings, state.views.tempoSlider->Tempo(), reporter);
    if (text.empty()) {
      // SaveSong has reported why; nothing is merged or replaced.
      pointer.SetPointer(PointerDefault);
      return false;
    }
    int result = 0;
    std::string message;
    bool merged = MergeBeside(name, text, songWeld, reporter, "ExportSMF", result, message);
    if (merged && result < 0)
      state.views.prompter->ShowMessage(MixErrorText(state.texts, result, message), kMbIconExclamation,
                                        "Quavlet:ExportSMF");
    pointer.SetPointer(PointerDefault);
    return merged && result >= 0;
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), "", "ExportSMF");
    pointer.SetPointer(PointerDefault);
    return false;
  }
}

}  // namespace composer::core
