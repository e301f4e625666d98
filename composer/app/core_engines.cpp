#include "composer/app/core_engines.h"

namespace composer::app {

namespace {

// Until the core's sequencer procedures are linked in, nothing plays: the
// sequencer has no file open, and Play finds nothing to play.
class SilentPlayback : public ui::PlaybackEngine {
 public:
  int PlayFrames(int, int) override { return -1; }
  void PlayFrame(int) override {}
  void PlayTrack(int, int) override {}
  void PlayPhrase(const std::string&) override {}
  void PlaySong(const std::string&) override {}
  void RestartPlay() override {}
  void SetPlayTempo(int) override {}
  void ClosePlayDevice() override {}
  std::string GetPlayMode() override { return {}; }
  long GetPlayPosition() override { return 0; }
  int RemovedLeadIn() const override { return leadIn_; }
  void SetRemovedLeadIn(int steps) override { leadIn_ = steps; }

 private:
  int leadIn_ = 0;
};

// Until the core's document procedures are linked in, opening and saving
// say so instead of pretending to work.
class UnavailableDocuments : public ui::DocumentEngine {
 public:
  explicit UnavailableDocuments(Composer& composer) : composer_(composer) {}
  void OpenFile(const std::string& name) override { Refuse("OpenFile", name); }
  void SaveFile(const std::string& name, int) override { Refuse("SaveFile", name); }
  void ExportSMF(const std::string& name) override { Refuse("ExportSMF", name); }
  void ClosePlayDevice() override {}

 private:
  void Refuse(const char* procedure, const std::string& name) {
    composer_.state.Reporter().ReportError(0, "(" + name + ")\nDocuments are not supported by this build.",
                                           procedure);
  }
  Composer& composer_;
};

}  // namespace

CoreEngines MakeCoreEngines(Composer& composer) {
  CoreEngines engines;
  engines.playback = std::make_unique<SilentPlayback>();
  engines.documents = std::make_unique<UnavailableDocuments>(composer);
  return engines;
}

}  // namespace composer::app
