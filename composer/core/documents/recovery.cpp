#include "composer/core/documents/recovery.h"

#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"

namespace composer::core {

namespace fs = platform::fs;

std::string RecoveryFilePath() { return JoinPath(JoinPath(fs::XdgDataHome(), "quavlet"), "unsaved.qvl"); }

bool KeepRecoveryCopy(const CoreState& state, int tempo) {
  // The copy leaves the song unsaved, as it is.
  std::string text;
  // An empty map gives -1 but still a document (a changed title or tempo).
  SongText(text, kSaveDocument, state.song, state.settings, tempo, state.Reporter());
  if (text.empty()) return false;
  std::string path = RecoveryFilePath();
  return fs::MakeDirectories(fs::DirName(path)) && fs::WriteFileAtomic(path, text);
}

bool HasRecoveryCopy() { return fs::IsFile(RecoveryFilePath()); }

void DeleteRecoveryCopy() { fs::RemoveFile(RecoveryFilePath()); }

}  // namespace composer::core
