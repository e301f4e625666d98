#include "merge/core/song_weld.h"

#include <cstring>
#include <new>
#include <string_view>

#include "merge/core/current_file.h"
#include "merge/core/merge_phrases.h"
#include "merge/core/output_file.h"
#include "merge/core/phrase_file.h"
#include "merge/core/result_message.h"
#include "merge/core/song_file.h"
#include "merge/core/whole_file.h"

namespace songweld {

namespace {

int RunSteps(std::string_view name, FileRecord& song, SongHeader& header, FileRecord& output) {
  if (name.size() > kPathWidth) {
    // Cut to its field, the name would be another file's, and the output
    // would land there: such a name is not opened at all.
    SetCurrentFileName(name);
    return kFileNotFound;
  }
  song.path = name;
  output.path = name;
  int rc = ReadWholeFile(song);
  if (rc == kOk) rc = ParseSongFile(song, header);
  if (rc == kOk) rc = LoadPhrases(header, output);
  if (rc == kOk) rc = MergePhrases(header, output);
  if (rc == kOk) rc = WriteOutputFile(output);
  return rc;
}

}  // namespace

void ReleaseAll(FileRecord& song, SongHeader& header, FileRecord& output) {
  for (FileRecord& phrase : header.phraseTable) phrase.data.Free();
  header.phraseTable.clear();
  header.phraseTable.shrink_to_fit();
  song.data.Free();
  output.data.Free();
}

std::int16_t SongWeld(const char* songFile, char* message) noexcept {
  int rc;
  FileRecord song, output;
  SongHeader header;
  try {
    // A name is read no further than one byte past the longest allowed.
    std::string_view name = songFile ? std::string_view(songFile, strnlen(songFile, kPathWidth + 1))
                                     : std::string_view();
    rc = RunSteps(name, song, header, output);
  } catch (const std::bad_alloc&) {
    rc = kMemoryShort;
  } catch (...) {
    rc = kSystemError;
  }
  ReleaseAll(song, header, output);
  try {
    FormatResultMessage(rc, message);
  } catch (...) {
    // Only memory can fail here; a short fixed text still fits.
    if (message) std::strcpy(message, "Memory Short.");
  }
  return static_cast<std::int16_t>(rc);
}

}  // namespace songweld
