// The song as sound: what Save SMF would merge, at the tempo slider's
// tempo, rendered offline by the synthesizer into a WAV, FLAC, Ogg Vorbis,
// MP3 or Opus file (chosen by the name's extension), tagged with the song's
// title and the program's name. The audio starts with the
// song's first sound: the one bar of lead-in that every phrase carries is
// left out (its set-up and programs still take effect), and it ends once
// the sound has died away after the last note. Used by the window's Save
// Audio and by --export-wav.
#pragma once

#include <string>
#include <string_view>

#include "composer/core/core_state.h"
#include "composer/core/export/audio_passes.h"
#include "composer/core/playback/library_binding.h"
#include "platform/mci/sound.h"

namespace composer::core {

// Shows nothing and never cancels.
AudioProgressView& NullAudioProgress();

// The steps at the start of a song that the audio leaves out: one bar.
inline constexpr int kLeadInSteps = BarSteps;

struct AudioRender {
  // False when the merge failed (its message box was shown, titled
  // "Quavlet:" and the procedure) or the merge library could not be bound.
  bool merged = false;
  platform::mci::RenderResult render;
  bool Done() const { return merged && render.error == 0; }
};

// The software an audio file names in its tags: "Quavlet" and the version.
extern const std::string_view kSoftwareTag;

// The tags of the song's audio file `name`: the song's title, or the file's
// name without its extension when the song has none, and kSoftwareTag.
platform::mci::AudioTags SongAudioTags(const Song& song, std::string_view name);

// The audio file types as the refusal below lists them, in the language
// of `texts`: ".wav (WAV), .flac (FLAC), .ogg/.oga (Ogg Vorbis), .mp3
// (MP3), .opus (Opus)".
std::string AudioTypeList(const Texts& texts);

// True when `name` ends in the extension of one of the audio formats.
// Otherwise it shows the refusal (MsgNotAudioName with the list and the
// name), titled "Quavlet:" and the procedure, and answers false: nothing
// is written under a name that would not tell what the file holds.
bool AcceptAudioName(std::string_view name, const Texts& texts, MessagePrompter& prompter,
                     std::string_view procedure);

// What is said when the scratch folder of an export cannot be made in
// `base` (or written): MsgScratchFolder with the folder and what went
// wrong for the run-time error `number` (missing, full, not writable).
std::string ScratchFolderMessage(const Texts& texts, std::string_view base, int number);

// Renders the song to `name`, a name AcceptAudioName accepts (another is
// refused as it refuses it, and counts as a failed merge). The document
// itself is not touched: its title and saved state stay as they are. The
// merged song goes to a private folder of ScratchFolderBase(); when that
// cannot be made or written, a platform::fs::Error is thrown whose detail
// is the ScratchFolderMessage.
// `passes` says which frames and how (ValidAudioPasses; others count as
// a failed merge); by default frames 1 to 40 once.
AudioRender RenderSongAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld,
                            AudioProgressView& progress, std::string_view procedure,
                            const AudioPasses& passes = AudioPasses{});

// Save Audio: refuses a name that is not an audio file's, asks before an
// existing file is replaced, shows the
// hourglass and the progress, and reports a failure through the error
// reporter under "ExportAudio" with the file's name. True when written.
bool ExportAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld, AudioProgressView& progress,
                 const AudioPasses& passes = AudioPasses{});

}  // namespace composer::core
