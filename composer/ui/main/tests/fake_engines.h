// Recording stand-ins for the composer core's playback and document
// procedures: a sequencer whose mode and position the test sets, and a
// document store that keeps the "changed" state as the core does.
#pragma once

#include <string>
#include <vector>

#include "composer/core/song/merged_range.h"
#include "composer/core/song/song_model.h"
#include "composer/ui/main/file_commands.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/playback_control.h"

namespace composer::ui::testing {

class FakePlayback : public PlaybackEngine {
 public:
  explicit FakePlayback(core::MergedRange& range) : range_(range) {}
  std::vector<std::string> calls;  // "PlayFrames 3 40", "GetPlayMode", ...
  std::string mode;                // what GetPlayMode answers
  long position = 0;
  int playFramesResult = 1;
  int repeatedPasses = 3;  // what PlayRepeated merges
  int leadIn = 0;
  int leadInOfPreview = 0;

  int PlayFrames(int first, int last) override {
    calls.push_back("PlayFrames " + std::to_string(first) + " " + std::to_string(last));
    if (playFramesResult < 0) return playFramesResult;
    range_.MixFirst = static_cast<int16_t>(first);
    range_.MixLast = static_cast<int16_t>(last);
    mode = "playing";
    return 1;
  }
  int PlayRepeated(const core::RepeatPasses& passes, bool skipLeadIn) override {
    calls.push_back("PlayRepeated " + std::to_string(passes.StartFrame) + " " + std::to_string(passes.First) + " " +
                    std::to_string(passes.Last) + (passes.Row ? " track " + std::to_string(passes.Row) : "") +
                    (skipLeadIn ? " from 16" : ""));
    if (playFramesResult < 0) return playFramesResult;
    range_.MixFirst = -2;
    range_.MixValid = 0;
    mode = "playing";
    position = skipLeadIn ? 16 : 0;
    return repeatedPasses;
  }
  int cueResult = 0;  // what CueRepeated answers: 0 (too late) unless a test says
  int CueRepeated(const core::RepeatPasses& playing, int pass) override {
    calls.push_back("CueRepeated " + std::to_string(playing.First) + " " + std::to_string(playing.Last) + " " +
                    std::to_string(pass) + (playing.Row ? " track " + std::to_string(playing.Row) : ""));
    return cueResult;
  }
  void PlayFrame(int frame) override { Open("PlayFrame " + std::to_string(frame)); }
  void PlayTrack(int track, int first) override {
    Open("PlayTrack " + std::to_string(track) + " " + std::to_string(first));
  }
  void PlayPhrase(const std::string& path) override {
    Open("PlayPhrase " + path);
    leadIn = leadInOfPreview;
  }
  void PlaySong(const std::string& path) override { Open("PlaySong " + path); }
  void RestartPlay() override {
    calls.push_back("RestartPlay");
    mode = "playing";
  }
  void SetPlayTempo(int tempo) override { calls.push_back("SetPlayTempo " + std::to_string(tempo)); }
  void ClosePlayDevice() override {
    calls.push_back("ClosePlayDevice");
    mode.clear();
  }
  std::string GetPlayMode() override { return mode; }
  long GetPlayPosition() override { return position; }
  int RemovedLeadIn() const override { return leadIn; }
  void SetRemovedLeadIn(int steps) override { leadIn = steps; }

  // The calls other than the polls and the tempo.
  std::vector<std::string> Commands() const {
    // rfind with position 0 can match only at the very start, so it works as a prefix test.
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("SetPlayTempo", 0) != 0) out.push_back(c);
    return out;
  }

 private:
  // Opening always starts from position 0, whereas RestartPlay changes the mode and keeps the
  // position.
  void Open(const std::string& call) {
    calls.push_back(call);
    mode = "playing";
    position = 0;
  }
  core::MergedRange& range_;
};

class FakeDocuments : public DocumentEngine {
 public:
  FakeDocuments(FrmMain& window, core::Song& song) : window_(window), song_(song) {}
  std::vector<std::string> calls;
  bool OpenFile(const std::string& name) override {
    calls.push_back("OpenFile " + name);
    Unchanged();
    window_.setWindowTitle(QString::fromStdString("Quavlet : " + name));
    return true;
  }
  bool SaveFile(const std::string& name, int ask) override {
    calls.push_back("SaveFile " + name + " " + std::to_string(ask) + " title=" + song_.SongTitle);
    // A failed save leaves everything as it was, as the core does.
    if (failSave) return false;
    Unchanged();
    window_.setWindowTitle(QString::fromStdString("Quavlet : " + name));
    return true;
  }
  // A save that fails (after its own message) leaves the song changed.
  bool failSave = false;
  void ExportSMF(const std::string& name) override {
    calls.push_back("ExportSMF " + name + " title=" + song_.SongTitle);
  }
  bool ExportAudio(const std::string& name, const core::AudioPasses& passes,
                   core::AudioProgressView& progress) override {
    calls.push_back("ExportAudio " + name + " title=" + song_.SongTitle);
    audioPasses.push_back(passes);
    progress.Start("Rendering audio...");
    const bool done = progress.Advance(0.5) && progress.Advance(1.0);
    progress.Finish();
    return done;
  }
  void ClosePlayDevice() override { calls.push_back("ClosePlayDevice"); }
  // What each ExportAudio was asked to render.
  std::vector<core::AudioPasses> audioPasses;

 private:
  // Resets map, title and tempo together, the three things whose changes lead to a save prompt.
  void Unchanged() {
    song_.MapChanged = 0;
    song_.SavedTitle = song_.SongTitle;
    window_.SavedTempo = window_.Tempo();
  }
  FrmMain& window_;
  core::Song& song_;
};

}  // namespace composer::ui::testing
