#include "composer/ui/main/file_commands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "composer/core/common/paths.h"
#include "composer/core/documents/recovery.h"
#include "composer/core/settings/program_places.h"
#include "composer/ui/about/frm_about.h"
#include "composer/ui/main/frm_main.h"
#include "platform/fs/fs.h"
#include "platform/help/winhelp.h"
#include "platform/text/text.h"
#include "platform/widgets/file_dialog.h"

namespace composer::ui {

namespace {

// One runner for the whole program, shared by SetFileDialogRunner and RunFileDialog. While it is
// empty, dialogs run with their own exec().
FileDialogRunner& Runner() {
  static FileDialogRunner runner;
  return runner;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetHelpContext(QObject* object, int number) {
  if (object) object->setProperty(kHelpContextProperty, number);
}

// An object without the property also gives 0, because an unset QVariant converts to 0.
// ContextHelp takes 0 as "no topic here" and looks further.
int HelpContextOf(const QObject* object) {
  return object ? object->property(kHelpContextProperty).toInt() : 0;
}

}  // namespace

// Walks the parts two at a time. "Quavlet files(*.QVL)|*.QVL|All files(*.*)|*.*|" splits into five
// parts, the last one empty; i takes 0 and 2 and stops at 4, so two filters come out.
QStringList NameFilters(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) continue;
    // The description already names its pattern in parentheses, which is
    // where the dialog takes the pattern from.
    QString description = parts[i];
    QString pattern = parts[i + 1];
    // "Sound|*.wav" becomes "Sound (*.wav)".
    if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (") + pattern + QLatin1Char(')');
    filters << description;
  }
  return filters;
}

void SetFileDialogRunner(FileDialogRunner runner) { Runner() = std::move(runner); }

namespace {
std::function<void(QProgressDialog&)>& ProgressWatcher() {
  static std::function<void(QProgressDialog&)> watcher;
  return watcher;
}
}  // namespace

void AudioProgressDialog::SetWatcher(std::function<void(QProgressDialog&)> watcher) {
  ProgressWatcher() = std::move(watcher);
}

// Closes the dialog however the render ended, also when the caller leaves early. Finish does
// nothing when it has already run.
AudioProgressDialog::~AudioProgressDialog() { Finish(); }

// A second Start first drops the dialog of the one before, so at most one is held.
void AudioProgressDialog::Start(const std::string& text) {
  Finish();
  dialog_ = new QProgressDialog(Q(text), Q(texts_.TxtCancel), 0, 100, owner_);
  dialog_->setObjectName(QStringLiteral("dlgRenderAudio"));
  dialog_->setWindowTitle(QStringLiteral("Quavlet"));
  dialog_->setWindowModality(Qt::WindowModal);
  // Without these two, reaching 100 would hide and reset the dialog while the render may still
  // have work to do. Only Finish or a cancel takes it off the screen.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  dialog_->setValue(0);
  dialog_->show();
  // Lets the dialog paint before the render takes over the thread.
  QCoreApplication::processEvents();
}

// Turns the fraction into a whole percentage, so 0.456 shows as 46, and values outside 0 to 1 are
// clamped. With no dialog open the render is told to go on.
bool AudioProgressDialog::Advance(double fraction) {
  if (!dialog_) return true;
  const int value = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
  if (value != dialog_->value()) dialog_->setValue(value);
  // The program goes on meanwhile: the tempo timer, a song that plays, the
  // dialog's own Cancel button.
  QCoreApplication::processEvents();
  // The watcher runs before the cancel flag is read, so a cancel it makes stops the render in this
  // same call.
  if (ProgressWatcher()) ProgressWatcher()(*dialog_);
  return !dialog_->wasCanceled();
}

void AudioProgressDialog::Finish() {
  if (!dialog_) return;
  dialog_->hide();
  // Deleted later rather than at once, since one of the dialog's own events may still be on the
  // call stack. Clearing the pointer makes further calls to Finish and Advance harmless.
  dialog_->deleteLater();
  dialog_ = nullptr;
}

void AssignHelpContexts(FrmMain& w) {
  SetHelpContext(w.mnuFile->menuAction(), 51202);
  SetHelpContext(w.mnuFile, 51202);
  SetHelpContext(w.mnuEdit->menuAction(), 51203);
  SetHelpContext(w.mnuEdit, 51203);
  SetHelpContext(w.mnuVisual->menuAction(), 51204);
  SetHelpContext(w.mnuVisual, 51204);
  SetHelpContext(w.mnuSetting, 51205);
  SetHelpContext(w.mnuHelp->menuAction(), 51206);
  SetHelpContext(w.mnuHelp, 51206);
  const int edit[] = {51209, 51210, 51211, 0, 51212, 51213, 51214, 51215};
  for (size_t i = 0; i < w.mnuEditItem.size(); ++i) SetHelpContext(w.mnuEditItem[i], edit[i]);
  const int file[] = {51216, 51217, 0, 51218, 51219, 0, 51220, 0, 51221};
  for (size_t i = 0; i < w.mnuFileItem.size(); ++i) SetHelpContext(w.mnuFileItem[i], file[i]);
  SetHelpContext(w.mnuFileSaveAudio, kHelpSaveAudio);
  SetHelpContext(w.mnuEditUndo, kHelpUndo);
  SetHelpContext(w.mnuEditRedo, kHelpRedo);
  SetHelpContext(w.mnuEditRandomFrame, kHelpRandomFrame);
  SetHelpContext(w.mnuEditShakeSong, kHelpShakeSong);
  const int view[] = {51222, 51229, 51223};
  for (size_t i = 0; i < w.mnuVisualItem.size(); ++i) SetHelpContext(w.mnuVisualItem[i], view[i]);
  for (auto* p : w.sspInst) SetHelpContext(p, 50178);
  SetHelpContext(w.grdSongMap, 50179);
  SetHelpContext(w.sspEraser, 50180);
  SetHelpContext(w.sspTempo, 50181);
  SetHelpContext(w.sscRewind, 50182);
  SetHelpContext(w.sscPlayStop, 50183);
  SetHelpContext(w.sspRandom, 50185);
  SetHelpContext(w.sspInfo, 50186);
  for (auto* p : w.sspPhrase) SetHelpContext(p, 50187);
  for (auto* l : w.lstPhrase) SetHelpContext(l, 50188);
  SetHelpContext(w.lstGrid, 50188);
}

FileCommands::FileCommands(FrmMain& window, core::CoreState& state, core::MergedRange& range,
                           DocumentEngine& engine, QObject* parent)
    : QObject(parent), w_(window), s_(state), range_(range), engine_(engine) {
  Help = [this](const std::string& file, unsigned command, std::uint32_t data, const std::string& key) {
    const platform::help::HelpOptions options{s_.texts.language == core::Language::Japanese ? "ja" : "en", {}};
    if (command == platform::help::kHelpKey || command == platform::help::kHelpPartialKey)
      return platform::help::WinHelp(file, command, key, options);
    return platform::help::WinHelp(file, command, data, options);
  };
  connect(&w_, &FrmMain::fileCommand, this, &FileCommands::FileCommand);
  connect(&w_, &FrmMain::saveAudioCommand, this, &FileCommands::SaveAudio);
  connect(&w_, &FrmMain::helpCommand, this, &FileCommands::HelpCommand);
  connect(w_.mnuFile, &QMenu::aboutToShow, this, &FileCommands::FileMenuOpening);
  connect(&w_, &FrmMain::commandStatesNeeded, this, &FileCommands::FileMenuOpening);
  qApp->installEventFilter(this);
}

FileCommands::~FileCommands() {
  // The application may already be gone when this object is destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

QWidget* FileCommands::window() const { return &w_; }

// Tempo and title are compared with their saved copies, so setting them back by hand counts as
// unchanged. The map has only a flag, which stays until something clears it.
bool FileCommands::IsChanged() const {
  return s_.song.MapChanged == 1 || w_.Tempo() != w_.SavedTempo || s_.song.SongTitle != s_.song.SavedTitle;
}

std::string FileCommands::FirstFreeUntitledName() const {
  const std::string& word = s_.texts.TxtUntitled;
  // The word and the number make at most eight characters of the name as
  // the system counts them (two bytes for a Japanese character).
  const int length = static_cast<int>(platform::text::Utf8ToCp932(word).size());
  const int digits = std::max(1, 8 - length);
  const int last = static_cast<int>(std::pow(10, digits)) - 1;
  std::string name;
  for (int n = 1; n <= last; ++n) {
    name = word + std::to_string(n) + ".qvl";
    if (!platform::fs::ExistsAsGiven(name)) break;
  }
  return name;
}

void FileCommands::SetCaption() { w_.setWindowTitle(Q("Quavlet : " + CurrentFile)); }

std::string FileCommands::FileTitle(const std::string& name) const { return core::BaseName(name); }

// Empty when the folder is missing, which makes RunFileDialog leave the dialog's directory unset.
std::string FileCommands::DocumentDirectory() const {
  std::string dir = core::JoinPath(s_.settings.HomePath, "qvldata");
  return platform::fs::IsDirectory(dir) ? dir : std::string();
}

// Item 3 is Save. The commands call this too, so its state is right after them without the menu
// being opened.
void FileCommands::FileMenuOpening() { w_.mnuFileItem[3]->setEnabled(IsChanged()); }

// The numbers are positions in the File menu. Positions 2, 5 and 7, which also have 0 in the help
// table, do nothing.
void FileCommands::FileCommand(int index) {
  switch (index) {
    case 0: New(); break;
    case 1: Open(); break;
    case 3: Save(); break;
    case 4: SaveAs(); break;
    case 6: SaveSmf(); break;
    case 8: Exit(); break;
    default: break;
  }
}

void FileCommands::New() {
  int answer = core::kIdNo;
  if (IsChanged()) answer = AskSaveChanges();
  if (answer == core::kIdCancel) return;
  CurrentFile = FirstFreeUntitledName();
  SetCaption();
  core::NewSong(s_.song, w_);
  s_.history.Reset(s_.song);
  w_.SetTempo(s_.settings.DefaultTempo);
  w_.SavedTempo = s_.settings.DefaultTempo;
  range_.MixValid = 0;
  s_.song.MapChanged = 0;
  FileMenuOpening();
  emit documentReplaced();
  emit anotherSong();
}

void FileCommands::Open() {
  int answer = core::kIdNo;
  if (IsChanged()) answer = AskSaveChanges();
  if (answer == core::kIdCancel) return;
  std::string name = RunFileDialog(OpenDialogSetup());
  if (name.empty() || !OpenDocument(name)) return;
  range_.MixValid = 0;
  FileMenuOpening();
  emit documentReplaced();
  emit anotherSong();
}

bool FileCommands::OpenDocument(const std::string& name) {
  const std::string previous = CurrentFile;
  CurrentFile = platform::fs::Resolve(name);
  if (engine_.OpenFile(CurrentFile)) return true;
  CurrentFile = previous;
  return false;
}

void FileCommands::Save() {
  engine_.SaveFile(CurrentFile, 1);
  FileMenuOpening();
  // Sent whether or not the file was written, so receivers must not take it as proof of a save.
  emit documentReplaced();
}

void FileCommands::SaveAs() {
  std::string name = RunFileDialog(SaveAsDialogSetup());
  if (name.empty()) return;
  SaveUnder(name, 1);
  FileMenuOpening();
  emit documentReplaced();
}

bool FileCommands::SaveUnder(const std::string& name, int askOverwrite) {
  // A save that writes nothing leaves the document's name, its caption and
  // its title as they were, so nothing claims a file that does not hold it.
  const std::string previousFile = CurrentFile;
  const std::string previousTitle = s_.song.SongTitle;
  CurrentFile = name;
  // The title has to be in place before SaveFile runs, as that is the state it saves. The old
  // title is put back below if nothing was written.
  if (s_.song.SongTitle.empty()) s_.song.SongTitle = FileTitle(CurrentFile);
  if (engine_.SaveFile(CurrentFile, askOverwrite)) return true;
  CurrentFile = previousFile;
  s_.song.SongTitle = previousTitle;
  return false;
}

void FileCommands::SaveSmf() {
  std::string name = RunFileDialog(SaveSmfDialogSetup());
  if (name.empty()) return;
  // The title stays set after the export, so a song whose saved title is empty then counts as
  // changed.
  if (s_.song.SongTitle.empty()) s_.song.SongTitle = FileTitle(name);
  engine_.ExportSMF(name);
}

void FileCommands::SaveAudio() {
  std::string name = RunFileDialog(SaveAudioDialogSetup());
  if (name.empty()) return;
  // The folder is offered again next time, also when this render fails.
  s_.settings.AudioPath = platform::fs::FolderOf(name);
  // Cancel here cancels the export.
  std::optional<AudioPassesChoice> choice = AskAudioPasses(&w_, s_.texts, LastAudioPasses, core::kMaxAudioPasses);
  if (!choice) return;
  LastAudioPasses = *choice;
  core::AudioPasses passes = AudioFrames();
  passes.passes = choice->passes;
  passes.loop = choice->loop;
  AudioProgressDialog progress(&w_, s_.texts);
  // What was written is said until the next message; a failed or
  // cancelled render has said what it had to.
  if (engine_.ExportAudio(name, passes, progress))
    w_.ShowInfo(s_.texts.HintAudioSaved + QFileInfo(Q(name)).fileName().toStdString());
}

// The play range when one is set, else the whole song.
core::AudioPasses FileCommands::AudioFrames() const {
  core::AudioPasses passes = core::WholeSongPasses(s_.song);
  if (s_.range.IsSet()) {
    passes.first = s_.range.RangeFirst;
    passes.last = s_.range.RangeLast;
  }
  return passes;
}

// Goes through the window's close event, so the menu command gets the same prompt and tidying as
// the window's close button.
void FileCommands::Exit() { w_.close(); }

FileDialogSetup FileCommands::OpenDialogSetup() const {
  const core::Texts& t = s_.texts;
  // The two filter texts are joined as they stand, so the first must end in "|" or NameFilters
  // would pair the parts wrongly.
  return FileDialogSetup{Q(t.TxtOpenTitle), Q(t.FilterDocuments + t.FilterAll), QStringLiteral("qvl"),
                        QStringLiteral("*.qvl"), Q(DocumentDirectory()), false};
}

FileDialogSetup FileCommands::SaveAsDialogSetup() const {
  const core::Texts& t = s_.texts;
  return FileDialogSetup{Q(t.TxtSaveAsTitle), Q(t.FilterDocuments), QStringLiteral("qvl"),
                        Q(FileTitle(CurrentFile) + ".qvl"), Q(DocumentDirectory()), true};
}

FileDialogSetup FileCommands::SaveSmfDialogSetup() const {
  const core::Texts& t = s_.texts;
  return FileDialogSetup{Q(t.TxtSaveSmfTitle), Q(t.FilterMidi), QStringLiteral("mid"),
                        Q(FileTitle(CurrentFile) + ".mid"), QString(), true};
}

FileDialogSetup FileCommands::SaveAudioDialogSetup() const {
  const core::Texts& t = s_.texts;
  // The song's title names the file, or the document's when it has none;
  // a title may hold what a file name cannot.
  std::string offered = s_.song.SongTitle.empty() ? FileTitle(CurrentFile) : s_.song.SongTitle;
  // A title "A/B" is offered as "A_B.wav". Going byte by byte is fine in UTF-8, where neither
  // slash occurs inside a longer character.
  for (char& c : offered)
    if (c == '/' || c == '\\') c = '_';
  if (offered.empty() || offered == "." || offered == "..") offered = FileTitle(CurrentFile);
  QString directory;
  // The remembered folder may have been removed since, so it is checked each time. Next comes the
  // user's music folder, and if that is missing too, the directory stays unset.
  if (!s_.settings.AudioPath.empty() && platform::fs::IsDirectory(s_.settings.AudioPath))
    directory = Q(s_.settings.AudioPath);
  else if (QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
           !music.isEmpty() && QFileInfo(music).isDir())
    directory = music;
  return FileDialogSetup{Q(t.TxtSaveAudioTitle), Q(t.FilterAudio), QStringLiteral("wav"), Q(offered + ".wav"),
                         directory, true};
}

std::string FileCommands::RunFileDialog(const FileDialogSetup& setup) {
  platform::widgets::WholeNameFileDialog dialog(&w_, setup.title);
  dialog.setObjectName(QStringLiteral("CMDialog1"));
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(setup.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The save dialogs' own question about replacing a file is the core's.
  if (setup.save) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters(NameFilters(setup.filter));
  dialog.setDefaultSuffix(setup.defaultExtension);
  if (!setup.directory.isEmpty()) dialog.setDirectory(setup.directory);
  // "*.qvl" offered in the open dialog is a pattern, not a name to keep. The
  // name goes with its folder: a bare name lets the dialog wander off to
  // the folder it remembers from an earlier run.
  if (!setup.fileName.contains(QLatin1Char('*')))
    dialog.selectFile(setup.directory.isEmpty() ? setup.fileName : QDir(setup.directory).filePath(setup.fileName));
  bool chosen = Runner() ? Runner()(dialog) : dialog.exec() == QDialog::Accepted;
  if (!chosen) return {};
  return dialog.ChosenFile().toStdString();
}

// Built from the bottom up, each reason being put in front of the text so far. With everything
// changed it reads map, title, tempo, then the question, an empty line and the file name.
std::string FileCommands::SavePromptText() const {
  const core::Texts& t = s_.texts;
  std::string text = t.TxtSaveChanges + "\n\n" + CurrentFile;
  if (w_.Tempo() != w_.SavedTempo) text = t.TxtTempoChanged + "\n" + text;
  if (s_.song.SongTitle != s_.song.SavedTitle) text = t.TxtTitleChanged + "\n" + text;
  if (s_.song.MapChanged == 1) text = t.TxtMapChanged + "\n" + text;
  return text;
}

// Callers need to test only for cancel: any other result means the song may be dropped.
int FileCommands::AskSaveChanges() {
  try {
    int answer = w_.ShowMessage(SavePromptText(), core::kMbYesNoCancel | core::kMbIconQuestion, "Quavlet");
    // A save that failed has said why; the song stays, as if cancelled,
    // rather than being dropped by the command that asked.
    if (answer == core::kIdYes && (!SaveUnder(CurrentFile, 0) || IsChanged())) return core::kIdCancel;
    // Any other result, such as a message box closed without a choice, counts as cancel.
    if (answer != core::kIdYes && answer != core::kIdNo) answer = core::kIdCancel;
    return answer;
  } catch (const std::exception&) {
    // If the prompt or the save throws, the song is kept.
    return core::kIdCancel;
  }
}

bool FileCommands::QueryUnload() { return !IsChanged() || AskSaveChanges() != core::kIdCancel; }

void FileCommands::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Nothing here may keep the program from ending.
  try {
    engine_.ClosePlayDevice();
  } catch (const std::exception&) {
  }
  for (const std::string& file : WorkFiles)
    if (!file.empty() && platform::fs::Exists(file)) platform::fs::RemoveFile(file);
  if (!WorkFileLock.empty()) platform::fs::RemoveFile(WorkFileLock);
  core::RemoveWorkDirectory(s_.settings);
  try {
    core::SaveDatFile(s_.settings, s_.Reporter(), w_);
  } catch (const std::exception&) {
  }
  if (!HelpFile.empty() && Help) Help(HelpFile, platform::help::kHelpQuit, 0, {});
  emit unloaded();
}

namespace {

// Messages while nobody is there to answer: written to the error stream,
// every question answered No.
class UnattendedPrompter final : public core::MessagePrompter {
 public:
  int ShowMessage(const std::string& text, int style, const std::string& title) override {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    int buttons = style & 0x0F;
    return buttons == core::kMbYesNo || buttons == core::kMbYesNoCancel ? core::kIdNo : core::kIdOk;
  }
};

}  // namespace

void FileCommands::EndWithoutAsking() {
  if (unloaded_) return;
  UnattendedPrompter unattended;
  core::MessagePrompter* prompter = s_.views.prompter;
  s_.views.prompter = &unattended;
  if (IsChanged() && !core::KeepRecoveryCopy(s_, w_.Tempo(), DocumentOfItsOwn()))
    std::fprintf(stderr, "quavlet1: the unsaved song could not be kept in %s\n", core::RecoveryFilePath().c_str());
  Unload();
  s_.views.prompter = prompter;
}

std::string FileCommands::DocumentOfItsOwn() const {
  if (CurrentFile.empty() || !platform::fs::Exists(CurrentFile)) return {};
  if (core::IsAbsolutePath(CurrentFile)) return CurrentFile;
  return core::JoinPath(platform::fs::CurrentDirectory(), CurrentFile);
}

void FileCommands::OfferRecoveryCopy() {
  if (!core::HasRecoveryCopy()) return;
  const std::string document = core::RecoveryCopyDocument();
  // The start shows the hourglass; the question gets the arrow.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  int answer = s_.views.prompter->ShowMessage(core::KeptSongQuestion(s_.texts, document),
                                              core::kMbYesNo | core::kMbIconQuestion, "Quavlet");
  QApplication::restoreOverrideCursor();
  if (answer == core::kIdYes) {
    // A copy that could not be read stays for the next start; the song
    // stays the new untitled one.
    if (!engine_.OpenFile(core::RecoveryFilePath())) return;
    // The kept song comes back under its document's name (an untitled one
    // under a new untitled name), changed: Save writes it there.
    CurrentFile = document.empty() ? FirstFreeUntitledName() : document;
    SetCaption();
    s_.song.MapChanged = 1;
  }
  core::DeleteRecoveryCopy();
}

// The numbers are positions in the Help menu; position 3 does nothing.
void FileCommands::HelpCommand(int index) {
  switch (index) {
    case 0: Help(HelpFile, platform::help::kHelpContents, 0, {}); break;
    case 1: Help(HelpFile, platform::help::kHelpPartialKey, 0, {}); break;
    case 2: Help(HelpFile, platform::help::kHelpHelpOnHelp, 0, {}); break;
    case 4: ShowAbout(); break;
    default: break;
  }
}

void FileCommands::ShowAbout() {
  AboutInfo info;
  info.title = s_.texts.TxtAboutTitle;
  info.version = s_.texts.TxtVersion;
  info.releaseDate = s_.texts.TxtReleaseDate;
  info.userName = s_.settings.UserName;
  info.organization = s_.settings.UserOrganization;
  info.japanese = s_.texts.language == core::Language::Japanese;
  FrmAbout box(info, w_.windowIcon(), &w_);
  // The same number as the Help menu, so F1 inside the box asks for that topic.
  SetHelpContext(&box, 51206);
  box.exec();
}

// Looks at an open popup menu first, then at the highlighted menu bar title, then at the focus.
// Once a menu is active the focus is not considered, even if the menu has no number.
bool FileCommands::ContextHelp(QWidget* focus) {
  int number = 0;
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    // With no item highlighted the action is null and gives 0, so the menu's own number is used.
    number = HelpContextOf(menu->activeAction());
    if (number == 0) number = HelpContextOf(menu);
  } else if (QAction* bar = w_.menuBar()->activeAction()) {
    number = HelpContextOf(bar);
  } else {
    // The focused control, else the controls that hold it, up to its window.
    if (!focus) focus = QApplication::focusWidget();
    for (QWidget* x = focus; x && number == 0; x = x->parentWidget()) {
      number = HelpContextOf(x);
      // Stops at the window, as a dialog's parent may be the main window, whose topics do not
      // belong to the dialog.
      if (x->isWindow()) break;
    }
    if (number == 0 && QApplication::activeWindow()) number = HelpContextOf(QApplication::activeWindow());
  }
  // On false the key press is not used up, and the widget gets it as usual.
  if (number == 0 || HelpFile.empty()) return false;
  Help(HelpFile, platform::help::kHelpContext, static_cast<std::uint32_t>(number), {});
  return true;
}

bool FileCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &w_ && event->type() == QEvent::Close) {
    // Once tidied up (an end from outside, then the application's quit
    // closing its windows) there is nothing left to ask.
    if (unloaded_) return false;
    if (!QueryUnload()) {
      event->ignore();
      return true;
    }
    Unload();
    return false;
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      watched->isWidgetType()) {
    // A key press goes to the focused widget first; once handled here it
    // goes no further.
    if (ContextHelp(static_cast<QWidget*>(watched))) return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace composer::ui
