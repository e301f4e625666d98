// The song file writers: the text scripts that the merge library turns into
// Standard MIDI Files, and (mode 0 of SaveSong) the song document. Each
// writer appends its lines to `out`, which the caller writes to the file;
// each returns 1 when it wrote at least one phrase entry, else -1.
//
// Exported songs, frame ranges and tracks move tracks 1 to 5 by ten
// channels in even frames, so that a phrase ringing into the next frame's
// lead-in does not collide with the next phrase on the same track.
#pragma once

#include <string>
#include <string_view>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/texts.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/song_model.h"
#include "platform/fs/fs.h"

namespace composer::core {

inline constexpr int kSaveDocument = 0;
inline constexpr int kSaveExport = 1;
inline constexpr int kChannelShift = 10;

// Every file name and title is written in double quotes, so the merge
// library and the document reader take blanks, '#' and '@' in them as
// plain text. A writer that fails reports it and takes back the lines it
// appended: the caller then holds no song file to merge or save.

// A file name that holds a double quote, CR or LF, which no quoted name in
// a song file can carry. Its detail is the name.
class UnwritableFileName : public platform::fs::Error {
 public:
  explicit UnwritableFileName(std::string_view path);
};

// `path` itself, or UnwritableFileName thrown when a song file cannot hold it.
std::string_view WritableFileName(std::string_view path);

// `path` in double quotes; throws UnwritableFileName when it cannot be.
std::string QuotedFileName(std::string_view path);

// `title` in double quotes, a double quote in it written as U+FF02 (and a
// line break, which no title line can hold, as a blank).
std::string QuotedTitle(std::string_view title);

// A title as the song file holds it, U+FF02 read back as a double quote.
std::string TitleFromSongFile(std::string_view text);

// The channel a phrase of track `row` in `frame` is written on in an
// exported song file.
int ShiftedChannel(int row, int frame);

// How a path is stored in a document: relative to HomePath when it lies
// below it, else unchanged.
std::string DocumentPath(std::string_view path, std::string_view homePath);

// The whole song as text: mode 0 a document (channels unshifted, paths
// relative to HomePath), mode 1 an export song file (shifted channels, full
// paths, the reset file first). The song is left as it is.
int SongText(std::string& out, int mode, const Song& song, const Settings& settings, int tempo,
             const ErrorReporter& reporter);

// Frames `first` to `last` (within 1 to 40) played `passes` times in a
// row, as one export song file with the title and the reset file. Each
// pass starts on the step after the one before it ends. The channel shift
// goes by a frame's place in the whole run (its number plus the frames of
// the passes before it), so it alternates across every seam as it does
// between neighbouring frames and a phrase ringing over a seam goes on
// sounding. One pass of frames 1 to 40 is SongText's export song file.
int SongPassesText(std::string& out, int first, int last, int passes, const Song& song, const Settings& settings,
                   int tempo, const ErrorReporter& reporter);

// SongText, after which the saved title is the title (the song as written
// counts as saved).
int SaveSong(std::string& out, int mode, Song& song, const Settings& settings, int tempo,
             const ErrorReporter& reporter);

// One frame, at step 0, unshifted, without reset file.
int SaveFrame(std::string& out, int frame, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter);

// Frames `first` to `last` (at most 40), shifted by their own parity, with
// the reset file.
int SaveFrames(std::string& out, int first, int last, const Song& song, const Settings& settings, int tempo,
               const Texts& texts, const ErrorReporter& reporter);

struct RepeatPasses;

// Repeat play: the passes of `passes` one after the other, the first from
// its start frame, the others over the whole run of frames, with the reset
// file once at the start (none in a follow-on). Channels alternate frame
// by frame along the time line, so they follow the frames' own parity in
// the first pass (or that of its ParityFrame) and go on alternating across
// every seam.
int SaveRepeatedFrames(std::string& out, const RepeatPasses& passes, const Song& song, const Settings& settings,
                       int tempo, const Texts& texts, const ErrorReporter& reporter);

// Track `row` from frame `first` to 40, shifted, without reset file.
int SaveTrack(std::string& out, int row, int first, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter);

}  // namespace composer::core
