// The File and Help menus of the main window: new, open, save, save as and
// export with their file dialogs, the save prompt that protects unsaved
// changes, closing the window and tidying up after it, the help file's
// contents, search and help on help, the About box, and F1 help on the
// menu item, control or window at hand.
#pragma once

#include <QFileDialog>
#include <QProgressDialog>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "composer/core/core_state.h"
#include "composer/core/export/audio_passes.h"
#include "composer/core/song/merged_range.h"
#include "composer/ui/main/audio_passes_dialog.h"

namespace composer::ui {

class FrmMain;

// The composer core's document procedures, as the File menu calls them.
class DocumentEngine {
 public:
  virtual ~DocumentEngine() = default;
  // Loads a document into the song map; sets the caption. False when it
  // was not opened (the song as it was).
  virtual bool OpenFile(const std::string& name) = 0;
  // Writes the document; with askOverwrite not 0, asks before replacing.
  // False when nothing was written (refused or failed).
  virtual bool SaveFile(const std::string& name, int askOverwrite) = 0;
  // Writes the whole song map as a Standard MIDI File.
  virtual void ExportSMF(const std::string& name) = 0;
  // Renders `passes` of the song to an audio file, showing the progress;
  // true when written.
  virtual bool ExportAudio(const std::string& name, const core::AudioPasses& passes,
                           core::AudioProgressView& progress) = 0;
  // Closes the sequencer.
  virtual void ClosePlayDevice() = 0;
};

// One file dialog as the commands ask for it.
struct FileDialogSetup {
  QString title;
  QString filter;  // "Name(*.EXT)|*.EXT|..." pairs
  QString defaultExtension;
  QString fileName;
  QString directory;  // empty: not set
  bool save = false;
};

// Turns "Quavlet files(*.QVL)|*.QVL|All files(*.*)|*.*|" into the dialog's
// name filters: each description with its pattern.
QStringList NameFilters(const QString& filter);

// The progress dialog of a render: "Rendering audio..." with a Cancel
// button, modal, the events of the program handled while it runs.
class AudioProgressDialog : public core::AudioProgressView {
 public:
  AudioProgressDialog(QWidget* owner, const core::Texts& texts) : owner_(owner), texts_(texts) {}
  ~AudioProgressDialog() override;
  void Start(const std::string& text) override;
  bool Advance(double fraction) override;
  void Finish() override;
  QProgressDialog* dialog() const { return dialog_; }
  // Called on each Advance with the dialog showing (tests cancel or look
  // at it through this).
  static void SetWatcher(std::function<void(QProgressDialog&)> watcher);

 private:
  QWidget* owner_;
  const core::Texts& texts_;
  QProgressDialog* dialog_ = nullptr;
};

// Runs a prepared dialog; true when a file was chosen. Tests answer the
// dialog through this hook instead of a human.
using FileDialogRunner = std::function<bool(QFileDialog& dialog)>;
void SetFileDialogRunner(FileDialogRunner runner);

// The platform's help call: file, command, context number, key.
using HelpCall = std::function<bool(const std::string& file, unsigned command, std::uint32_t data,
                                    const std::string& key)>;

// The dynamic property holding a menu's, control's or window's help
// context number.
inline constexpr const char* kHelpContextProperty = "HelpContextID";

// Context numbers of the menu items added beside the numbered ones, and of
// the topic on working from the keyboard.
inline constexpr int kHelpSaveAudio = 51230;
inline constexpr int kHelpUndo = 51231;
inline constexpr int kHelpRedo = 51232;
inline constexpr int kHelpRandomFrame = 51233;
inline constexpr int kHelpShakeSong = 51234;
inline constexpr int kHelpKeyboard = 51235;

// Gives the menus, the windows and the controls of the main window their
// help context numbers.
void AssignHelpContexts(FrmMain& window);

class FileCommands : public QObject {
  Q_OBJECT
 public:
  FileCommands(FrmMain& window, core::CoreState& state, core::MergedRange& range, DocumentEngine& engine,
               QObject* parent = nullptr);
  ~FileCommands() override;

  std::string CurrentFile;
  std::string HelpFile;
  // The three work files (scratch, frames, play), deleted on unload, and
  // the lock file that says they are ours, deleted after them.
  std::array<std::string, 3> WorkFiles;
  std::string WorkFileLock;
  // The help call; the platform's viewer by default.
  HelpCall Help;

  // True when the map, the tempo or the title changed since the last load
  // or save.
  bool IsChanged() const;
  // "untitle1.qvl" ... the first that does not exist (the last if all do).
  std::string FirstFreeUntitledName() const;

  // Opens the document `name` names and makes it the current one, under
  // its spelling on disk (a name typed in another case finds it, and Save
  // then rewrites that file). A document that could not be opened leaves
  // the song, its name and the caption as they were; false then.
  bool OpenDocument(const std::string& name);

  void FileMenuOpening();
  void FileCommand(int index);
  void New();
  void Open();
  void Save();
  void SaveAs();
  void SaveSmf();
  // Save Audio: the song rendered to WAV, FLAC, Ogg Vorbis, MP3 or Opus,
  // after the file dialog and the dialog of passes and loop-ready.
  void SaveAudio();
  // The frames Save Audio renders: the play range when one is set, else
  // the whole song. (The one place that decides them.)
  core::AudioPasses AudioFrames() const;
  // The last answer of the passes dialog, offered again next time.
  AudioPassesChoice LastAudioPasses;
  void Exit();
  // The save prompt's text for the current state.
  std::string SavePromptText() const;
  // Yes 6, No 7, Cancel 2; Cancel also when the save of a Yes failed.
  int AskSaveChanges();
  // True when the window may close (the save prompt was not cancelled).
  bool QueryUnload();
  // Device closed, work files deleted, settings written, help told to quit.
  void Unload();
  // Ending from outside (a signal): as Exit, but nobody is asked anything;
  // a changed song is kept as the recovery copy instead of the save prompt.
  void EndWithoutAsking();
  // At a start without a document: when a recovery copy was kept, asks
  // whether to open it, naming its document. Yes opens it under that name
  // (an untitled song under a new untitled name) as a changed song; the
  // copy is deleted then, and at No.
  void OfferRecoveryCopy();
  // The absolute path of the song's document when it has one on disk (it
  // was opened or saved); empty for an untitled song.
  std::string DocumentOfItsOwn() const;

  void HelpCommand(int index);
  void ShowAbout();
  // F1: the help topic of the highlighted menu item, else of the focused
  // control (`focus`, or the application's focus widget), the controls
  // that hold it or its window. True when a topic was asked for.
  bool ContextHelp(QWidget* focus = nullptr);

  // The dialogs of the table of commands.
  FileDialogSetup OpenDialogSetup() const;
  FileDialogSetup SaveAsDialogSetup() const;
  FileDialogSetup SaveSmfDialogSetup() const;
  FileDialogSetup SaveAudioDialogSetup() const;
  // Shows a dialog; the chosen name, or empty when cancelled.
  std::string RunFileDialog(const FileDialogSetup& setup);

 signals:
  // The window has closed and everything is tidied up: the program ends,
  // and every other window with it.
  void unloaded();
  // New, Open, Save or Save As has run: the song or its history may be
  // another.
  void documentReplaced();
  // New or Open has put another song in the window (Save and Save As keep
  // the song, under its name or another).
  void anotherSong();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Saves the document under `name` (the title, when empty, becomes the
  // file's title); on failure the name and the title are as they were.
  bool SaveUnder(const std::string& name, int askOverwrite);
  std::string DocumentDirectory() const;
  std::string FileTitle(const std::string& name) const;
  void SetCaption();
  QWidget* window() const;

  FrmMain& w_;
  core::CoreState& s_;
  core::MergedRange& range_;
  DocumentEngine& engine_;
  bool unloaded_ = false;
};

}  // namespace composer::ui
