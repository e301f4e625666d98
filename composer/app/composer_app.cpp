#include "composer/app/composer_app.h"

#include <QApplication>

#include "composer/core/common/paths.h"
#include "composer/core/common/texts.h"
#include "composer/core/settings/program_places.h"
#include "composer/core/settings/settings.h"
#include "composer/ui/icons/frm_icons.h"
#include "platform/fs/fs.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/qt_texts.h"

namespace composer::app {

namespace {

// The play/stop button as the playback procedures show it.
class PlayButton : public core::PlayButtonView {
 public:
  explicit PlayButton(ui::FrmMain& window) : window_(window) {}
  void ShowStopPicture() override { window_.sscPlayStop->setPicture(window_.imgStop); }

 private:
  ui::FrmMain& window_;
};

}  // namespace

Composer::Composer(Engines engines) : engines_(engines) {}

core::Libraries& Composer::libs() {
  if (!libs_) libs_ = std::make_unique<core::Libraries>(libraryDirectory);
  return *libs_;
}

Composer::~Composer() {
  // The controllers hold the window; they go first.
  keys.reset();
  files.reset();
  editor.reset();
  playback.reset();
  play.playButton = &core::NullPlayButton();
  window.reset();
  startUp.reset();
}

void Composer::Step(const char* name) {
  if (onStep) onStep(name);
}

void Composer::LoadMainWindow(const std::string& programDirectory) {
  core::Settings& settings = state.settings;
  core::Texts& texts = state.texts;
  // 1. The program's directory.
  core::UseProgramDirectory(settings, programDirectory.empty() ? core::FindProgramDirectory() : programDirectory);
  // 2.
  settings.DefaultTempo = 120;
  // 3. The language: the window's fonts follow it, so it is known before
  // the window is made; the texts then set its menus and message bar.
  texts.CountryCode = core::ReadCountryCode();
  texts.language = core::LanguageForCountry(texts.CountryCode);
  // Every message box of the program takes the language's buttons. (Its
  // fonts are the same in both languages: Japanese characters come from
  // the Japanese face by fallback.)
  const bool japanese = texts.language == core::Language::Japanese;
  platform::widgets::SetMessageBoxesJapanese(japanese);
  // The file dialogs' own labels and buttons too.
  platform::widgets::UseQtTexts(japanese);
  window = std::make_unique<ui::FrmMain>(texts, state.song, library, settings);
  state.views = window->CoreViews();
  // The palette and the documents read phrase files through the MIDI file
  // utilities, which close the sequencer's device when it holds the file.
  playDevice_ = std::make_unique<core::PlaybackDevice>(state, play, [this]() -> core::Libraries& { return libs(); });
  state.views.playDevice = playDevice_.get();
  playButton_ = std::make_unique<PlayButton>(*window);
  play.playButton = playButton_.get();
  play.CallbackWindow = reinterpret_cast<uintptr_t>(window.get());
  core::LoadTexts(texts, *window, *window);
  Step("language");
  // 4-7. The track tables and the instrument and category tables are the
  // core's constants; the grid shows the headings.
  core::ShowMapHeadings(*window);
  Step("tables");
  // 8.
  window->SetGridSize(1);
  Step("grid");
  // The controls' handlers are in place before the settings set the tempo
  // slider, so its caption, the sequencer's tempo and the timer follow.
  playback = std::make_unique<ui::PlaybackControl>(
      *window, ui::PlaybackContext{texts, state.song, library, settings, play.Mix, state.range}, *engines_.playback);
  editor = std::make_unique<ui::SongMapEditor>(*window, state.song, library, settings, texts, play.Mix, editState,
                                                state.history);
  files = std::make_unique<ui::FileCommands>(*window, state, play.Mix, *engines_.documents);
  keys = std::make_unique<ui::KeyboardCommands>(*window, *editor, *playback, texts, library);
  QObject::connect(files.get(), &ui::FileCommands::documentReplaced, editor.get(),
                   &ui::SongMapEditor::UpdateEditMenu);
  // A play range belongs to the song it was set on.
  QObject::connect(files.get(), &ui::FileCommands::anotherSong, playback.get(),
                   &ui::PlaybackControl::ForgetPlayRange);
  // 9.
  core::LoadDatFile(settings, texts, state.Reporter(), *window, *window);
  Step("settings");
  // 10.
  core::MakeWorkDirectory(settings);
  core::ChooseWorkFiles(play, settings);
  files->WorkFiles = {play.WorkFileA, play.WorkFileB, play.WorkFileC};
  files->WorkFileLock = play.WorkFileLock.path();
  Step("work files");
  // 11. The reset file plays while the start goes on.
  window->PlayTarget = ui::PlaybackControl::kResetTarget;
  engines_.playback->PlaySong(settings.ModuleInit);
  Step("reset file");
  // 12.
  files->HelpFile = core::ShippedFile(settings, "quavlet1.hlp");
  Step("help file");
  // 13.
  ui::AssignHelpContexts(*window);
  Step("help contexts");
  // 14.
  playback->SetStartValues();
  Step("start values");

  QObject::connect(window.get(), &ui::FrmMain::viewCommand, window.get(), [this](int index) {
    if (index == 2) ShowIconSheet();
  });
  QObject::connect(window.get(), &ui::FrmMain::settingsCommand, window.get(), [this] { OpenSettings(); });
}

void Composer::LoadPalette() {
  core::SetPhrase(library, state.settings, state.texts, *window, state.Reporter(), *window, *state.views.playDevice);
}

void Composer::StartUp(const std::string& commandLineDocument, const std::string& programDirectory) {
  // 1. The hourglass for the whole start.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // 2-4. The start-up window, sized and centred, shown at once.
  startUp = std::make_unique<ui::FrmStartUp>();
  startUp->Arrange();
  startUp->ShowPainted();
  Step("start-up window");
  // 5. The main window: its load sequence, then it shows.
  LoadMainWindow(programDirectory);
  window->show();
  window->repaint();
  QApplication::processEvents();
  Step("main window");
  // 6. The palette.
  LoadPalette();
  Step("palette");
  // 7. The start-up document.
  bool opened = false;
  if (!commandLineDocument.empty()) opened = files->OpenDocument(commandLineDocument);
  // A document that could not be opened leaves a new untitled one.
  if (!opened) {
    files->CurrentFile = files->FirstFreeUntitledName();
    window->SavedTempo = state.settings.DefaultTempo;
    window->setWindowTitle(QString::fromStdString("Quavlet : " + files->CurrentFile));
    // The kept song is offered at a start without a document only.
    if (commandLineDocument.empty()) files->OfferRecoveryCopy();
  }
  Step("document");
  // 8. The timer: no tick before this.
  window->tmrTempo->start();
  Step("timer");
  // 9.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  startUp->close();
  startUp.reset();
  Step("done");
}

void Composer::ShowIconSheet() {
  ui::FrmIcons* sheet = ui::FrmIcons::ShowSheet(window.get());
  if (sheet) sheet->setProperty(ui::kHelpContextProperty, 51223);
}

void Composer::OpenSettings() {
  // The window has closed the title editor; the message bar names the menu.
  window->ShowInfo(window->mnuSetting->text().toStdString() + " " + state.texts.TxtMenu);
  if (!settingsDialog) {
    settingsDialog = new ui::FrmSetting(window.get());
    settingsDialog->setProperty(ui::kHelpContextProperty, 51205);
  }
  if (!settingsDialog->Edit(state.settings, state.texts)) return;
  window->SetPointer(core::PointerBusy);
  window->ShowInfo(state.texts.TxtNowLoading);
  window->repaint();
  LoadPalette();
  window->SetPointer(core::PointerDefault);
}

}  // namespace composer::app
