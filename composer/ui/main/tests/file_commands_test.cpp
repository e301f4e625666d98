#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QCheckBox>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "composer/core/common/texts.h"
#include "composer/ui/main/file_commands.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/tests/fake_engines.h"
#include "platform/fs/fs.h"
#include "platform/help/helpfile.h"
#include "platform/help/channel.h"
#include "platform/widgets/message_box.h"

using composer::ui::FileCommands;
using composer::ui::FileDialogSetup;
using composer::ui::FrmMain;
using composer::ui::testing::FakeDocuments;
namespace core = composer::core;

namespace {

struct HelpRecord {
  std::vector<std::string> calls;
};

// A window with its File and Help menus in a scratch current directory.
struct Fixture {
  QTemporaryDir dir;
  QString oldCwd = QDir::currentPath();
  core::CoreState state;
  core::PhraseLibrary library;
  core::MergedRange range;
  FrmMain window;
  FakeDocuments documents;
  FileCommands files;
  std::vector<std::string> prompts;
  int answer = core::kIdNo;
  std::vector<std::string> help;
  int passesAsked = 0;

  explicit Fixture(bool japanese = false)
      : window(state.texts, state.song, library, state.settings),
        documents(window, state.song),
        files(window, state, range, documents) {
    QDir::setCurrent(dir.path());
    state.views = window.CoreViews();
    if (japanese) core::LoadJapaneseTexts(state.texts, window, window);
    else core::LoadEnglishTexts(state.texts, window, window);
    state.settings.ProgramDirectory = dir.path().toStdString();
    state.settings.HomePath = dir.path().toStdString();
    state.settings.DataPath = dir.path().toStdString();
    state.settings.DefaultTempo = 132;
    files.HelpFile = dir.filePath(QStringLiteral("quavlet1.hlp")).toStdString();
    files.Help = [this](const std::string& file, unsigned command, std::uint32_t data, const std::string& key) {
      help.push_back(file + " " + std::to_string(command) + " " + std::to_string(data) + " " + key);
      return true;
    };
    composer::ui::AssignHelpContexts(window);
    platform::widgets::SetMessageBoxAnswerProvider([this](const platform::widgets::MessageBoxRequest& r) {
      prompts.push_back(r.caption.toStdString() + "|" + std::to_string(r.style) + "|" + r.text.toStdString());
      return answer;
    });
    // The passes dialog after Save Audio's file dialog is taken as offered.
    composer::ui::SetAudioPassesRunner([this](composer::ui::AudioPassesDialog&) {
      ++passesAsked;
      return true;
    });
    window.SetGridSize(1);
    window.show();
    files.New();
    prompts.clear();
    documents.calls.clear();
  }
  ~Fixture() {
    platform::widgets::SetMessageBoxAnswerProvider(nullptr);
    composer::ui::SetFileDialogRunner(nullptr);
    composer::ui::SetAudioPassesRunner(nullptr);
    QDir::setCurrent(oldCwd);
  }
  void Touch(const QString& name) { QVERIFY(platform::fs::WriteFile(dir.filePath(name).toStdString(), "x")); }
};

// Answers every file dialog with `name` (empty: cancels) and keeps what
// the dialog was set up with.
struct DialogAnswer {
  QString title, suffix, directory, offered;
  QStringList filters;
  int runs = 0;
  // The hook is global and captures this object, so the answer must outlive the dialogs it serves.
  // Creating another one takes over from it, while the earlier one keeps what it recorded.
  explicit DialogAnswer(QString name) {
    composer::ui::SetFileDialogRunner([this, name](QFileDialog& d) {
      ++runs;
      // The setup is read before selectFile, which replaces the offered name and can move the
      // dialog to another directory.
      title = d.windowTitle();
      suffix = d.defaultSuffix();
      filters = d.nameFilters();
      directory = d.directory().absolutePath();
      offered = d.selectedFiles().isEmpty() ? QString() : QFileInfo(d.selectedFiles().first()).fileName();
      // Returning false makes the dialog count as cancelled.
      if (name.isEmpty()) return false;
      d.selectFile(name);
      return true;
    });
  }
};

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void savePromptLines_data();
  void savePromptLines();
  void promptAnswers_data();
  void promptAnswers();
  void aFailedSaveKeepsTheSong();
  void newTakesFirstFreeUntitledName();
  void saveAfterNewWritesUntitledWithoutDialog();
  void saveAsAndSmfDialogs();
  void openDialogAndCancel();
  void saveSmfGivesTitle();
  void saveItemState();
  void closingAsksAndTidiesUp();
  void helpMenuAndContextHelp();
  void everyMenuItemHasAHelpTopic();
  void nameFilters();
  void saveAudioItemAndDialog();
  void saveAudioProgressCanBeCancelled();
  void saveAudioAsksForPassesAndLoopByKeys_data();
  void saveAudioAsksForPassesAndLoopByKeys();
};

// Builds all eight combinations from three bits. Row 5, for example, is binary 101: map and tempo
// changed, title not, so the expected text has the map line followed by the tempo line.
void FileCommandsTest::savePromptLines_data() {
  QTest::addColumn<bool>("map");
  QTest::addColumn<bool>("title");
  QTest::addColumn<bool>("tempo");
  QTest::addColumn<QString>("head");
  for (int bits = 0; bits < 8; ++bits) {
    bool map = bits & 1, title = bits & 2, tempo = bits & 4;
    QString head;
    if (map) head += "Song Map is changed.\n";
    if (title) head += "Song Title is changed.\n";
    if (tempo) head += "Tempo is changed.\n";
    QTest::newRow(qPrintable(QString::number(bits))) << map << title << tempo << head;
  }
}

void FileCommandsTest::savePromptLines() {
  QFETCH(bool, map);
  QFETCH(bool, title);
  QFETCH(bool, tempo);
  QFETCH(QString, head);
  Fixture f;
  if (map) f.state.song.MapChanged = 1;
  if (title) f.state.song.SongTitle = "Blue";
  // 150 differs from the fixture's default of 132, which New recorded as the saved tempo.
  if (tempo) f.window.SetTempo(150);
  QCOMPARE(f.files.IsChanged(), map || title || tempo);
  // The lines for the changes come in a fixed order, map, title, tempo, before the question and
  // the file name. In row 0 the question stands alone.
  QCOMPARE(QString::fromStdString(f.files.SavePromptText()),
           head + "Do you want to save changes ?\n\nuntitle1.qvl");
  f.answer = core::kIdNo;
  QCOMPARE(f.files.AskSaveChanges(), core::kIdNo);
  QCOMPARE(f.prompts.size(), size_t(1));
  // Titled "Quavlet", Yes/No/Cancel with the question icon.
  QVERIFY(f.prompts[0].rfind("Quavlet|35|", 0) == 0);
}

void FileCommandsTest::promptAnswers_data() {
  // Three commands with three answers give nine rows, named by their numbers.
  QTest::addColumn<int>("command");  // 0 New, 1 Open, -1 closing
  QTest::addColumn<int>("answer");
  for (int command : {0, 1, -1})
    for (int answer : {core::kIdYes, core::kIdNo, core::kIdCancel})
      QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(command).arg(answer))) << command << answer;
}

void FileCommandsTest::promptAnswers() {
  QFETCH(int, command);
  QFETCH(int, answer);
  Fixture f;
  DialogAnswer dialog(f.dir.filePath(QStringLiteral("other.qvl")));
  f.Touch(QStringLiteral("other.qvl"));
  // Set directly, so that exactly one kind of change calls for the prompt.
  f.state.song.MapChanged = 1;
  f.answer = answer;
  if (command == 0) f.files.New();
  else if (command == 1) f.files.Open();
  else f.window.close();
  QCOMPARE(f.prompts.size(), size_t(1));
  std::vector<std::string> expected;
  // Yes saves under the current name without asking about replacing it,
  // giving an untitled song the file's title.
  if (answer == core::kIdYes) expected.push_back("SaveFile untitle1.qvl 0 title=untitle1");
  // The calls are compared in order: Yes with Open must save the old song before opening the other
  // file. With No only the OpenFile call is expected.
  if (answer != core::kIdCancel && command == 1)
    expected.push_back("OpenFile " + f.dir.filePath(QStringLiteral("other.qvl")).toStdString());
  // Closing releases the play device only when it goes through, so Cancel must leave the log
  // empty.
  if (answer != core::kIdCancel && command == -1) expected.push_back("ClosePlayDevice");
  QCOMPARE(f.documents.calls, expected);
  // Cancel stops the command: no dialog, the window stays open.
  QCOMPARE(dialog.runs, answer != core::kIdCancel && command == 1 ? 1 : 0);
  // New and Open never hide the window; closing hides it unless the answer was Cancel.
  QCOMPARE(f.window.isVisible(), command != -1 || answer == core::kIdCancel);
  if (answer == core::kIdCancel) QCOMPARE(f.state.song.MapChanged, 1);
}

void FileCommandsTest::aFailedSaveKeepsTheSong() {
  // Yes to "save changes" whose save fails (a phrase name no document can
  // hold, a full disk): New, Open and closing stop, the song stays.
  for (int command : {0, 1, -1}) {
    // A new fixture for each command, so an earlier pass cannot leave a changed song or a log
    // behind.
    Fixture f;
    DialogAnswer dialog(f.dir.filePath(QStringLiteral("other.qvl")));
    f.Touch(QStringLiteral("other.qvl"));
    f.state.song.CellPath[1][1] = "/x/gt \"live\".mid";
    f.state.song.MapChanged = 1;
    f.documents.failSave = true;
    f.answer = core::kIdYes;
    if (command == 0) f.files.New();
    else if (command == 1) f.files.Open();
    else f.window.close();
    // The save is the only call: an OpenFile or ClosePlayDevice after it would mean that the
    // command went on in spite of the failure.
    QCOMPARE(f.documents.calls, std::vector<std::string>{"SaveFile untitle1.qvl 0 title=untitle1"});
    QCOMPARE(dialog.runs, 0);
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.state.song.CellPath[1][1], std::string("/x/gt \"live\".mid"));
    QCOMPARE(f.files.CurrentFile, std::string("untitle1.qvl"));
  }
}

void FileCommandsTest::newTakesFirstFreeUntitledName() {
  Fixture f;
  QCOMPARE(f.files.CurrentFile, std::string("untitle1.qvl"));
  QCOMPARE(f.window.windowTitle(), QStringLiteral("Quavlet : untitle1.qvl"));
  // Taking the first name forces New to move on to untitle2.qvl.
  f.Touch(QStringLiteral("untitle1.qvl"));
  // Writing the cell directly does not set MapChanged, so the single prompt below comes from the
  // tempo alone.
  f.state.song.CellPath[1][1] = "/x/gt.mid";
  f.window.SetTempo(99);
  // Marked valid so that the test can see New discard the merged range.
  f.range.MixValid = 1;
  f.files.New();
  QCOMPARE(f.prompts.size(), size_t(1));  // the tempo changed: answered No
  QCOMPARE(f.files.CurrentFile, std::string("untitle2.qvl"));
  QVERIFY(f.state.song.CellPath[1][1].empty());
  QCOMPARE(f.window.Tempo(), 132);
  QCOMPARE(f.window.SavedTempo, 132);
  QCOMPARE(f.range.MixValid, int16_t(0));
  // All nine taken: the last is used.
  for (int n = 1; n <= 9; ++n) f.Touch(QStringLiteral("untitle%1.qvl").arg(n));
  QCOMPARE(f.files.FirstFreeUntitledName(), std::string("untitle9.qvl"));
  // Japanese: the word of the language, with room for four digits.
  Fixture j(true);
  // The second fixture has moved to its own empty directory, so numbering starts at 1 again. It is
  // destroyed before the first and returns to that one's directory.
  QCOMPARE(j.files.CurrentFile, std::string("無題1.qvl"));
  for (int n = 1; n <= 12; ++n) j.Touch(QString::fromUtf8("無題%1.qvl").arg(n));
  QCOMPARE(j.files.FirstFreeUntitledName(), std::string("無題13.qvl"));
}

void FileCommandsTest::saveAfterNewWritesUntitledWithoutDialog() {
  Fixture f;
  DialogAnswer dialog(QString{});
  f.Touch(QStringLiteral("untitle1.qvl"));  // Save itself asks the core to confirm replacing
  // Index 3 is Save, as in mnuFileItem. Its call passes 1 and leaves an empty title empty, whereas
  // saving from the prompt passes 0 and fills the title in.
  f.files.FileCommand(3);
  QCOMPARE(dialog.runs, 0);
  QCOMPARE(f.documents.calls, std::vector<std::string>{"SaveFile untitle1.qvl 1 title="});
}

void FileCommandsTest::saveAsAndSmfDialogs() {
  Fixture f;
  // The dialogs start in this directory when it exists, which the check of the directory below
  // relies on.
  QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("qvldata")));
  DialogAnswer as(QString{});
  f.files.SaveAs();
  QCOMPARE(as.title, QStringLiteral("Save As New File"));
  QCOMPARE(as.filters, QStringList{"Quavlet files(*.QVL)"});
  QCOMPARE(as.suffix, QStringLiteral("qvl"));
  QCOMPARE(as.offered, QStringLiteral("untitle1.qvl"));
  QCOMPARE(as.directory, f.dir.filePath(QStringLiteral("qvldata")));
  QVERIFY(f.documents.calls.empty());  // cancelled
  // From here on this answer receives the dialogs; the values kept in the first one stay as they
  // were.
  DialogAnswer smf(QString{});
  f.files.SaveSmf();
  QCOMPARE(smf.title, QStringLiteral("Save As SMF"));
  QCOMPARE(smf.filters, QStringList{"MIDI files(*.MID)"});
  QCOMPARE(smf.suffix, QStringLiteral("mid"));
  // The offered name is the document's own with the extension exchanged: untitle1.qvl becomes
  // untitle1.mid.
  QCOMPARE(smf.offered, QStringLiteral("untitle1.mid"));
  QVERIFY(f.documents.calls.empty());
  // Save As a chosen name: the song takes its title and the name.
  DialogAnswer chosen(f.dir.filePath(QStringLiteral("qvldata/blues.qvl")));
  f.files.SaveAs();
  std::string path = f.dir.filePath(QStringLiteral("qvldata/blues.qvl")).toStdString();
  QCOMPARE(f.files.CurrentFile, path);
  // The empty title is filled from the chosen file name without directory or extension, so
  // qvldata/blues.qvl gives blues.
  QCOMPARE(f.documents.calls, std::vector<std::string>{"SaveFile " + path + " 1 title=blues"});
}

void FileCommandsTest::openDialogAndCancel() {
  Fixture f;
  DialogAnswer cancel(QString{});
  f.files.FileCommand(1);
  QCOMPARE(cancel.title, QStringLiteral("Open"));
  QCOMPARE(cancel.filters, (QStringList{"Quavlet files(*.QVL)", "All files(*.*)"}));
  QCOMPARE(cancel.suffix, QStringLiteral("qvl"));
  // No qvldata directory: the dialog starts where it likes.
  QVERIFY(f.documents.calls.empty());
  // A cancelled dialog must leave the current name alone as well as open nothing.
  QCOMPARE(f.files.CurrentFile, std::string("untitle1.qvl"));
  Fixture j(true);
  DialogAnswer ja(QString{});
  j.files.Open();
  QCOMPARE(ja.title, QString::fromUtf8("開く"));
}

void FileCommandsTest::saveSmfGivesTitle() {
  Fixture f;
  std::string out = f.dir.filePath(QStringLiteral("groove.mid")).toStdString();
  DialogAnswer dialog(QString::fromStdString(out));
  f.files.SaveSmf();
  // The empty title is taken from the file name, groove.mid giving groove. Exporting does not make
  // that file the current document, as the next check shows.
  QCOMPARE(f.documents.calls, std::vector<std::string>{"ExportSMF " + out + " title=groove"});
  QCOMPARE(f.files.CurrentFile, std::string("untitle1.qvl"));
  // A song with a title keeps it.
  f.state.song.SongTitle = "Mine";
  f.documents.calls.clear();
  f.files.SaveSmf();
  QCOMPARE(f.documents.calls, std::vector<std::string>{"ExportSMF " + out + " title=Mine"});
}

void FileCommandsTest::saveItemState() {
  Fixture f;
  QAction* save = f.window.mnuFileItem[3];
  // The item's state is worked out when the menu is about to open, so the signal is sent by hand
  // after each change.
  emit f.window.mnuFile->aboutToShow();
  QVERIFY(!save->isEnabled());
  QCOMPARE(f.window.InfoText(), std::string("&File Menu"));
  f.state.song.MapChanged = 1;
  emit f.window.mnuFile->aboutToShow();
  QVERIFY(save->isEnabled());
  f.files.Save();
  emit f.window.mnuFile->aboutToShow();
  QVERIFY(!save->isEnabled());
  // After the save cleared the map change, the title alone must be enough to enable the item.
  f.state.song.SongTitle = "x";
  emit f.window.mnuFile->aboutToShow();
  QVERIFY(save->isEnabled());
}

void FileCommandsTest::closingAsksAndTidiesUp() {
  Fixture f;
  for (int i = 0; i < 3; ++i) {
    QString name = QStringLiteral("temp000%1.mid").arg(QChar('A' + i));
    f.files.WorkFiles[static_cast<size_t>(i)] = f.dir.filePath(name).toStdString();
    if (i != 1) f.Touch(name);
  }
  f.files.WorkFileLock = f.dir.filePath(QStringLiteral("temp000.lock")).toStdString();
  f.Touch(QStringLiteral("temp000.lock"));
  QSignalSpy unloaded(&f.files, &FileCommands::unloaded);
  f.files.FileCommand(8);  // Exit: unchanged, so no prompt
  QCOMPARE(unloaded.count(), 1);
  QVERIFY(f.prompts.empty());
  QVERIFY(!f.window.isVisible());
  QCOMPARE(f.documents.calls, std::vector<std::string>{"ClosePlayDevice"});
  for (const std::string& file : f.files.WorkFiles) QVERIFY(!platform::fs::Exists(file));
  QVERIFY(!platform::fs::Exists(f.files.WorkFileLock));
  QVERIFY(platform::fs::Exists(f.state.settings.SettingsFilePath()));
  QCOMPARE(f.help, std::vector<std::string>{f.files.HelpFile + " 2 0 "});
}

void FileCommandsTest::helpMenuAndContextHelp() {
  Fixture f;
  const std::string file = f.files.HelpFile;
  for (int i : {0, 1, 2}) f.window.mnuHelpItem[static_cast<size_t>(i)]->trigger();
  QCOMPARE(f.help, (std::vector<std::string>{file + " 3 0 ", file + " 261 0 ", file + " 4 0 "}));
  f.help.clear();
  // F1 on a focused control, on a control inside a numbered panel, and on
  // one without a number anywhere up to its window.
  f.window.activateWindow();
  // The key event is sent to the same widget that was given the focus, so the help number has to
  // be found from that control or from a parent of it.
  f.window.grdSongMap->setFocus();
  QTest::keyClick(f.window.grdSongMap, Qt::Key_F1);
  f.window.hsbTempo->setFocus();
  QTest::keyClick(f.window.hsbTempo, Qt::Key_F1);
  QCOMPARE(f.help, (std::vector<std::string>{file + " 1 50179 ", file + " 1 50181 "}));
  f.help.clear();
  // The title editor is shown first because a hidden widget cannot hold the focus.
  f.window.txtSongTitle->show();
  f.window.txtSongTitle->setFocus();
  QTest::keyClick(f.window.txtSongTitle, Qt::Key_F1);
  QCOMPARE(f.help, std::vector<std::string>{file + " 1 50186 "});
  f.help.clear();
  // A highlighted menu item.
  f.window.mnuFile->popup(QPoint(10, 10));
  QVERIFY(QTest::qWaitForWindowExposed(f.window.mnuFile));
  // Highlights the item without a mouse, so F1 asks about the item and not about the menu.
  f.window.mnuFile->setActiveAction(f.window.mnuFileItem[6]);
  QTest::keyClick(f.window.mnuFile, Qt::Key_F1);
  f.window.mnuFile->setActiveAction(f.window.mnuFileItem[2]);  // a separator: the menu's number
  QTest::keyClick(f.window.mnuFile, Qt::Key_F1);
  f.window.mnuFile->close();
  QCOMPARE(f.help, (std::vector<std::string>{file + " 1 51220 ", file + " 1 51202 "}));
}

// Every item of the menu bar but the separators and the Help menu's own
// items has a context number, and the help file the build ships has a
// topic for it in both languages; F1 on the item opens that topic.
void FileCommandsTest::everyMenuItemHasAHelpTopic() {
  Fixture f;
  FrmMain& w = f.window;
  std::string error;
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  auto help = platform::help::HelpFile::Load(std::string(bin ? bin : ".") + "/quavlet1.hlp", &error);
  QVERIFY2(help.has_value(), error.c_str());
  int items = 0;
  for (QMenu* menu : {w.mnuFile, w.mnuEdit, w.mnuVisual}) {
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      ++items;
      const int number = item->property(composer::ui::kHelpContextProperty).toInt();
      QVERIFY2(number != 0, qPrintable(item->text()));
      for (const char* language : {"en", "ja"})
        QVERIFY2(help->FindExact(static_cast<std::uint32_t>(number), language),
                 qPrintable(item->text() + QStringLiteral(" %1 ").arg(number) + QString::fromUtf8(language)));
      f.help.clear();
      menu->popup(QPoint(10, 10));
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      menu->setActiveAction(item);
      QTest::keyClick(menu, Qt::Key_F1);
      menu->close();
      QCOMPARE(f.help, std::vector<std::string>{f.files.HelpFile + " 1 " + std::to_string(number) + " "});
    }
  }
  // Six File items and Save Audio; seven Edit items, Undo, Redo, Random
  // Frame and Shake Song; three View items.
  QCOMPARE(items, 7 + 11 + 3);
  QCOMPARE(w.mnuFileSaveAudio->property(composer::ui::kHelpContextProperty).toInt(), 51230);
  QCOMPARE(w.mnuEditShakeSong->property(composer::ui::kHelpContextProperty).toInt(), 51234);
  for (QAction* item : w.mnuHelp->actions()) QCOMPARE(item->property(composer::ui::kHelpContextProperty).toInt(), 0);
}

void FileCommandsTest::nameFilters() {
  // The text alternates descriptions and patterns between bars. A description that already
  // contains its pattern is kept as it is; "Songs" with *.QVL becomes "Songs (*.QVL)".
  QCOMPARE(composer::ui::NameFilters(QStringLiteral("Quavlet files(*.QVL)|*.QVL|All files(*.*)|*.*|")),
           (QStringList{"Quavlet files(*.QVL)", "All files(*.*)"}));
  QCOMPARE(composer::ui::NameFilters(QStringLiteral("Songs|*.QVL|")), QStringList{"Songs (*.QVL)"});
  // Empty parts yield no filter at all, not even a blank one.
  QCOMPARE(composer::ui::NameFilters(QStringLiteral("|||")), QStringList{});
}

void FileCommandsTest::saveAudioItemAndDialog() {
  for (bool japanese : {false, true}) {
    Fixture f(japanese);
    // Just after Save SMF, outside the item indexes.
    const QList<QAction*> actions = f.window.mnuFile->actions();
    const int at = static_cast<int>(actions.indexOf(f.window.mnuFileSaveAudio));
    QCOMPARE(at, static_cast<int>(actions.indexOf(f.window.mnuFileItem[6])) + 1);
    QCOMPARE(actions.value(at + 1), f.window.mnuFileItem[7]);
    QCOMPARE(f.window.mnuFileSaveAudio->text(),
             japanese ? QString::fromUtf8("オーディオとして保存...") : QStringLiteral("Save Audio..."));
    f.window.mnuFile->popup(f.window.mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(f.window.mnuFile->isVisible());
    QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
    QVERIFY(f.window.mnuFile->grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/file-menu-save-audio-%1.png")
                                              .arg(japanese ? QStringLiteral("ja") : QStringLiteral("en"))));
    f.window.mnuFile->close();

    // Cancelled: nothing happens; the song's title is offered.
    f.state.song.SongTitle = "Sunset/Mix";
    DialogAnswer cancel(QString{});
    f.window.mnuFileSaveAudio->trigger();
    QCOMPARE(cancel.runs, 1);
    QCOMPARE(cancel.title, japanese ? QString::fromUtf8("オーディオとして保存") : QStringLiteral("Save As Audio"));
    if (!japanese)
      QCOMPARE(cancel.filters,
               (QStringList{"WAV files(*.WAV)", "FLAC files(*.FLAC)", "Ogg Vorbis files(*.OGG)", "MP3 files(*.MP3)",
                            "Opus files(*.OPUS)"}));
    QCOMPARE(cancel.filters.size(), 5);
    QCOMPARE(cancel.suffix, QStringLiteral("wav"));
    QCOMPARE(cancel.offered, QStringLiteral("Sunset_Mix.wav"));
    QVERIFY(f.documents.calls.empty());
    QCOMPARE(f.passesAsked, 0);  // no name, no more questions
    QVERIFY(f.state.settings.AudioPath.empty());

    // Chosen: rendered there, the folder kept; the document is not touched.
    QVERIFY(QDir(f.dir.path()).mkpath(QString::fromUtf8("Ann Lee/曲 #1")));
    const QString folder = f.dir.filePath(QString::fromUtf8("Ann Lee/曲 #1"));
    f.state.song.SongTitle.clear();
    DialogAnswer chosen(folder + QStringLiteral("/take.flac"));
    f.files.SaveAudio();
    // The document's name without a title.
    QCOMPARE(chosen.offered, japanese ? QString::fromUtf8("無題1.wav") : QStringLiteral("untitle1.wav"));
    QCOMPARE(f.passesAsked, 1);
    QCOMPARE(f.documents.calls,
             std::vector<std::string>{"ExportAudio " + (folder + QStringLiteral("/take.flac")).toStdString() + " title="});
    QCOMPARE(f.state.settings.AudioPath, folder.toStdString());
    QCOMPARE(f.state.song.SongTitle, std::string());
    // The message bar says what was written, by its name alone.
    QCOMPARE(QString::fromStdString(f.window.InfoText()),
             japanese ? QString::fromUtf8("オーディオを保存しました: take.flac") : QStringLiteral("Audio Saved: take.flac"));
    // The next dialog opens there; choosing another filter gives a bare
    // name its extension, in lower case.
    QStringList suffixesAfterFilter;
    composer::ui::SetFileDialogRunner([&](QFileDialog& d) {
      chosen.directory = d.directory().absolutePath();
      for (int i = 1; i < d.nameFilters().size(); ++i) {
        d.selectNameFilter(d.nameFilters().at(i));
        emit d.filterSelected(d.nameFilters().at(i));
        suffixesAfterFilter << d.defaultSuffix();
      }
      return false;
    });
    f.files.SaveAudio();
    QCOMPARE(chosen.directory, folder);
    QCOMPARE(suffixesAfterFilter, (QStringList{"flac", "ogg", "mp3", "opus"}));
  }
}

void FileCommandsTest::saveAudioProgressCanBeCancelled() {
  Fixture f;
  const QString out = f.dir.filePath(QStringLiteral("song.ogg"));
  DialogAnswer chosen(out);
  QString label, cancelText;
  bool modal = false;
  int advances = 0;
  composer::ui::AudioProgressDialog::SetWatcher([&](QProgressDialog& d) {
    if (++advances > 1) return;
    label = d.labelText();
    modal = d.isModal() || d.windowModality() != Qt::NonModal;
    for (QPushButton* b : d.findChildren<QPushButton*>()) cancelText = b->text();
    QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
    QVERIFY(d.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/render-audio-progress.png")));
    // The user presses Cancel.
    for (QPushButton* b : d.findChildren<QPushButton*>()) QTest::mouseClick(b, Qt::LeftButton);
  });
  f.files.SaveAudio();
  composer::ui::AudioProgressDialog::SetWatcher(nullptr);
  QCOMPARE(label, QStringLiteral("Rendering audio..."));
  QCOMPARE(cancelText, QStringLiteral("Cancel"));
  QVERIFY(modal);
  QCOMPARE(advances, 1);  // the fake render stopped at the first answer
  QVERIFY(QString::fromStdString(f.window.InfoText()).indexOf(QStringLiteral("Audio Saved")) < 0);
  QVERIFY(f.window.findChildren<QProgressDialog*>().isEmpty() ||
          !f.window.findChildren<QProgressDialog*>().first()->isVisible());
}

// After the file dialog, the passes dialog of its own, run as a user runs
// it: keys typed into the number, Space on the check box, Enter or Esc.
// Cancel there cancels the export; the answer is offered again next time.
void FileCommandsTest::saveAudioAsksForPassesAndLoopByKeys_data() {
  QTest::addColumn<bool>("japanese");
  QTest::newRow("English") << false;
  QTest::newRow("Japanese") << true;
}

void FileCommandsTest::saveAudioAsksForPassesAndLoopByKeys() {
  QFETCH(bool, japanese);
  Fixture f(japanese);
  composer::ui::SetAudioPassesRunner(nullptr);
  f.state.song.CellPath[core::RowDrums][3] = "/p/drums.mid";  // the song ends with frame 3
  const QString out = f.dir.filePath(QStringLiteral("loop.wav"));
  DialogAnswer chosen(out);
  struct Seen {
    QString title, label, check, ok, cancel;
    int passes = 0, maximum = 0;
    bool loop = true;
  } seen;
  // Answers the passes dialog once it is up: `keys` typed into the number
  // (after selecting what it holds), Space on the check box when `tick`,
  // then Return or Escape.
  auto answer = [&](const QString& keys, bool tick, Qt::Key last) {
    QTimer::singleShot(0, [&, keys, tick, last] {
      auto* d = qobject_cast<composer::ui::AudioPassesDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      // A failed check below leaves the dialog up: it is closed, not waited on.
      QTimer::singleShot(2000, d, [d] { d->reject(); });
      QCOMPARE(d->objectName(), QStringLiteral("dlgAudioPasses"));
      seen.title = d->windowTitle();
      seen.check = d->chkLoopReady->text();
      seen.ok = d->cmdButtons->button(QDialogButtonBox::Ok)->text();
      seen.cancel = d->cmdButtons->button(QDialogButtonBox::Cancel)->text();
      seen.passes = d->spnPasses->value();
      seen.maximum = d->spnPasses->maximum();
      seen.loop = d->chkLoopReady->isChecked();
      for (QLabel* l : d->findChildren<QLabel*>()) seen.label += l->text();
      QWidget* number = d->spnPasses;
      QCOMPARE(d->focusWidget(), number);  // the number has the focus
      if (!keys.isEmpty()) {
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, keys);
      }
      if (tick) {
        QTest::keyClick(number, Qt::Key_Tab);
        QCOMPARE(d->focusWidget(), d->chkLoopReady);
        QTest::keyClick(d->chkLoopReady, Qt::Key_Space);
      }
      QTest::keyClick(d->focusWidget(), last);
    });
  };

  // Escape: nothing is rendered, and the folder is still kept.
  answer(QStringLiteral("7"), true, Qt::Key_Escape);
  f.files.SaveAudio();
  QCOMPARE(chosen.runs, 1);
  QVERIFY(f.documents.calls.empty());
  QCOMPARE(f.state.settings.AudioPath, f.dir.path().toStdString());
  QCOMPARE(seen.title, japanese ? QString::fromUtf8("オーディオの繰り返し") : QStringLiteral("Audio Passes"));
  QCOMPARE(seen.label, japanese ? QString::fromUtf8("繰り返し回数:") : QStringLiteral("Number of passes:"));
  QCOMPARE(seen.check, japanese ? QString::fromUtf8("ループ対応") : QStringLiteral("Loop-ready"));
  QCOMPARE(seen.ok, QStringLiteral("OK"));
  QCOMPARE(seen.cancel, japanese ? QString::fromUtf8("ｷｬﾝｾﾙ") : QStringLiteral("Cancel"));
  QCOMPARE(seen.passes, 1);
  QCOMPARE(seen.maximum, core::kMaxAudioPasses);
  QVERIFY(!seen.loop);

  // Three passes, loop-ready, with Enter: the whole song, frames 1 to 3.
  answer(QStringLiteral("3"), true, Qt::Key_Return);
  f.files.SaveAudio();
  QCOMPARE(f.documents.calls.size(), size_t(1));
  QCOMPARE(f.documents.audioPasses.size(), size_t(1));
  const core::AudioPasses asked = f.documents.audioPasses[0];
  QCOMPARE(asked.first, 1);
  QCOMPARE(asked.last, 3);
  QCOMPARE(asked.passes, 3);
  QVERIFY(asked.loop);

  // Offered again as answered; untouched and confirmed, it stays.
  answer(QString(), false, Qt::Key_Return);
  f.files.SaveAudio();
  QCOMPARE(seen.passes, 3);
  QVERIFY(seen.loop);
  QCOMPARE(f.documents.audioPasses.size(), size_t(2));
  QCOMPARE(f.documents.audioPasses[1].passes, 3);
  QVERIFY(f.documents.audioPasses[1].loop);

  // With a play range set, the range is what is rendered.
  f.state.range.RangeFirst = 2;
  f.state.range.RangeLast = 2;
  answer(QString(), false, Qt::Key_Return);
  f.files.SaveAudio();
  QCOMPARE(f.documents.audioPasses.size(), size_t(3));
  QCOMPARE(f.documents.audioPasses[2].first, 2);
  QCOMPARE(f.documents.audioPasses[2].last, 2);
  f.state.range = {};
}

// Returns the number of failed tests, which main adds to that of the other suite.
int RunFileCommandsTest(int argc, char** argv) {
  FileCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "file_commands_test.moc"
