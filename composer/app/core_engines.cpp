#include "composer/app/core_engines.h"

#include "composer/core/documents/song_document.h"
#include "composer/core/export/audio_export.h"
#include "composer/core/export/song_export.h"
#include "composer/core/playback/playback.h"

namespace composer::app {

namespace {

class CorePlayback : public ui::PlaybackEngine {
 public:
  explicit CorePlayback(Composer& c) : c_(c) {}
  int PlayFrames(int first, int last) override { return core::PlayFrames(first, last, c_.state, c_.play, c_.libs()); }
  int PlayRepeated(const core::RepeatPasses& passes, bool skipLeadIn) override {
    return core::PlayRepeated(passes, skipLeadIn, c_.state, c_.play, c_.libs());
  }
  int CueRepeated(const core::RepeatPasses& playing, int pass) override {
    return core::CueRepeated(playing, pass, c_.state, c_.play, c_.libs());
  }
  void PlayFrame(int frame) override { core::PlayFrame(frame, c_.state, c_.play, c_.libs()); }
  void PlayTrack(int track, int first) override { core::PlayTrack(track, first, c_.state, c_.play, c_.libs()); }
  void PlayPhrase(const std::string& path) override { core::PlayPhrase(path, c_.state, c_.play, c_.libs()); }
  void PlaySong(const std::string& path) override { core::PlaySong(path, c_.state, c_.play, c_.libs()); }
  void RestartPlay() override { core::RestartPlay(c_.state, c_.play, c_.libs()); }
  void SetPlayTempo(int tempo) override { core::SetPlayTempo(tempo, c_.state, c_.play, c_.libs()); }
  void ClosePlayDevice() override { core::ClosePlayDevice(c_.state, c_.play, c_.libs()); }
  std::string GetPlayMode() override { return core::GetPlayMode(c_.state, c_.play, c_.libs()); }
  long GetPlayPosition() override { return core::GetPlayPosition(c_.state, c_.play, c_.libs()); }
  int RemovedLeadIn() const override { return static_cast<int>(c_.play.RemovedLeadIn); }
  void SetRemovedLeadIn(int steps) override { c_.play.RemovedLeadIn = steps; }

 private:
  Composer& c_;
};

// The main window's caption as the document procedures set it.
class MainCaption : public core::WindowCaptionView {
 public:
  explicit MainCaption(Composer& c) : c_(c) {}
  std::string WindowCaption() const override { return c_.window->windowTitle().toStdString(); }
  void SetWindowCaption(const std::string& caption) override {
    c_.window->setWindowTitle(QString::fromStdString(caption));
  }

 private:
  Composer& c_;
};

class CoreDocuments : public ui::DocumentEngine {
 public:
  explicit CoreDocuments(Composer& c) : c_(c), caption_(c) {}
  bool OpenFile(const std::string& name) override {
    return core::OpenFile(name, c_.state, c_.window->SavedTempo, caption_);
  }
  bool SaveFile(const std::string& name, int ask) override {
    return core::SaveFile(name, ask, c_.state, c_.window->SavedTempo, caption_);
  }
  void ExportSMF(const std::string& name) override { core::ExportSMF(name, c_.state, c_.libs().songWeld); }
  bool ExportAudio(const std::string& name, const core::AudioPasses& passes,
                   core::AudioProgressView& progress) override {
    return core::ExportAudio(name, c_.state, c_.libs().songWeld, progress, passes);
  }
  void ClosePlayDevice() override { core::ClosePlayDevice(c_.state, c_.play, c_.libs()); }

 private:
  Composer& c_;
  MainCaption caption_;
};

}  // namespace

CoreEngines MakeCoreEngines(Composer& composer) {
  CoreEngines engines;
  engines.playback = std::make_unique<CorePlayback>(composer);
  engines.documents = std::make_unique<CoreDocuments>(composer);
  return engines;
}

}  // namespace composer::app
