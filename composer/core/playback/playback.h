// Playback through the sequencer: phrases, frames, frame ranges and tracks
// are written as song files into the work files, merged, copied into the
// play file and played with MCI command strings through the bridge. The
// timer of the playback control polls the mode and position here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "composer/core/core_state.h"
#include "composer/core/playback/library_binding.h"
#include "composer/core/playback/repeat_passes.h"
#include "composer/core/song/merged_range.h"
#include "platform/fs/owner_lock.h"

namespace composer::core {

// The play/stop button (sscPlayStop).
class PlayButtonView {
 public:
  virtual ~PlayButtonView() = default;
  // Shows the stop picture (imgStop) while something plays.
  virtual void ShowStopPicture() = 0;
};
PlayButtonView& NullPlayButton();

// What the playback procedures keep between calls.
struct PlaybackState {
  // The work files in HomePath: scratch (one frame or track), frames (a
  // range of frames) and the play file the sequencer plays.
  std::string WorkFileA;
  std::string WorkFileB;
  std::string WorkFileC;
  // The lock file beside them ("temp" + the number + ".lock"), held while
  // they are ours: it tells a composer that starts later whether their
  // owner still runs.
  platform::fs::OwnerLock WorkFileLock;
  // The play file's path while the sequencer has it open, else empty.
  std::string OpenDevice;
  // The last merge into the frames file.
  MergedRange Mix;
  // The passes of a repeated play the frames file holds; none otherwise.
  RepeatPasses Repeat;
  // Sixteenth notes by which ChangeTempo moved the previewed phrase's first
  // program change to its start; the pointer arithmetic adds it.
  long RemovedLeadIn = 0;
  // The main window as callback window of every command.
  uintptr_t CallbackWindow = 0;
  // Set once the user has been told that the MIDI port of the settings
  // cannot be reached: that is said once a run.
  bool PortFallbackTold = false;
  // Never null.
  PlayButtonView* playButton = &NullPlayButton();
};

// The three work file names: the work file folder (HomePath) joined with
// "temp", three digits and "A.mid", "B.mid", "C.mid", for the first number
// that is free (999 when none is), and the number taken through its lock
// file. A number is free when none of its three files exists, or when its
// lock file was left by a composer that no longer runs: what that one left
// is deleted. A number whose lock a running composer holds is never taken,
// nor one whose files stand there without a lock file. Where no lock file
// can be made, the first number none of whose files exists is taken.
void ChooseWorkFiles(PlaybackState& play, const Settings& settings);
// Deletes those of the three files that exist and the lock file, and lets
// go of the lock.
void DeleteWorkFiles(PlaybackState& play);
// The lock file of the work files whose first is `workFileA`.
std::string WorkFileLockName(std::string_view workFileA);

// The bound libraries of the program.
struct Libraries {
  explicit Libraries(const std::string& directory = {}) : songWeld(directory), cuePort(directory) {}
  SongWeldLibrary songWeld;
  CuePortLibrary cuePort;
};

// The procedures, by the names the playback control calls them.
void PlayPhrase(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs);
void PlaySong(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs);
void PlayFrame(int frame, CoreState& state, PlaybackState& play, Libraries& libs);
// 1, or -1 when there was nothing to play or the merge failed.
int PlayFrames(int first, int last, CoreState& state, PlaybackState& play, Libraries& libs);
// Repeat play: as many passes of `passes` as fit one merge (its Passes is
// set here), merged into the frames file and played, from its start or,
// with `skipLeadIn`, from the end of the one-bar lead-in (a play that goes
// on from a seam). The number of passes, or -1 when there was nothing to
// play or the merge failed.
int PlayRepeated(RepeatPasses passes, bool skipLeadIn, CoreState& state, PlaybackState& play, Libraries& libs);
// Repeat play goes on: the follow-on of `playing` from its pass `pass` (1
// or later) is merged and cued into the play under way at that pass's
// start, so that the play goes on into it with no gap. The passes the play
// then holds (`pass` and the follow-on's), 0 when the play has already
// come to that pass (nothing changes; a later pass may be cued), or -1
// when there was nothing to merge or the merge or the cue failed (the
// failure reported).
int CueRepeated(const RepeatPasses& playing, int pass, CoreState& state, PlaybackState& play, Libraries& libs);
void PlayTrack(int row, int first, CoreState& state, PlaybackState& play, Libraries& libs);
void RestartPlay(CoreState& state, PlaybackState& play, Libraries& libs);
void SetPlayTempo(int tempo, CoreState& state, PlaybackState& play, Libraries& libs);
void ClosePlayDevice(CoreState& state, PlaybackState& play, Libraries& libs);
// "playing", "stopped", ...; empty when the sequencer answers an error.
std::string GetPlayMode(CoreState& state, PlaybackState& play, Libraries& libs);
// In sixteenth notes.
long GetPlayPosition(CoreState& state, PlaybackState& play, Libraries& libs);

// The open device of `play` for the MIDI file utilities: Close sends
// "Close" (its result not reported) and clears the device. The libraries
// are asked for only then, so that the program can hand this to the
// palette and the documents before it binds them.
class PlaybackDevice : public PlayDeviceView {
 public:
  PlaybackDevice(CoreState& state, PlaybackState& play, std::function<Libraries&()> libs)
      : state_(state), play_(play), libs_(std::move(libs)) {}
  bool IsOpenOn(std::string_view path) const override;
  void Close(std::string_view procedure) override;

 private:
  CoreState& state_;
  PlaybackState& play_;
  std::function<Libraries&()> libs_;
};

// The MIDI file utilities on the playback's device: it is closed first
// (ChangeTempo always, GetProgChange when the file is the one open).
long ChangeTempo(std::string_view path, int tempo, CoreState& state, PlaybackState& play, Libraries& libs);
int GetProgChange(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs);

}  // namespace composer::core
