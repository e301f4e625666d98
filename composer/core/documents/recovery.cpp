#include "composer/core/documents/recovery.h"

#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"

namespace composer::core {

namespace fs = platform::fs;

std::string RecoveryFilePath() { return JoinPath(JoinPath(fs::XdgDataHome(), "quavlet"), "unsaved.qvl"); }

bool KeepRecoveryCopy(const CoreState& state, int tempo) {
  // The writer marks the title saved; the copy must leave the song as it is.
  Song copy = state.song;
  std::string text;
  // An empty map gives -1 but still a document (a changed title or tempo).
  SaveSong(text, kSaveDocument, copy, state.settings, tempo, state.Reporter());
  if (text.empty()) return false;
  std::string path = RecoveryFilePath();
  return fs::MakeDirectories(fs::FolderOf(path), fs::Target::kAsGiven) &&
         fs::WriteFileAtomic(path, text, fs::Target::kAsGiven);
}

bool HasRecoveryCopy() { return fs::IsFile(RecoveryFilePath()); }

void DeleteRecoveryCopy() { fs::RemoveFile(RecoveryFilePath()); }

}  // namespace composer::core
