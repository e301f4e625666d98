#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <sstream>
#include <cstdlib>
#include <unistd.h>

#include "composer/app/command_line.h"
#include "composer/app/composer_app.h"
#include "composer/app/core_engines.h"
#include "composer/app/signal_end.h"
#include "composer/core/common/paths.h"
#include "composer/core/documents/recovery.h"
#include "composer/core/export/command_line_export.h"
#include "composer/core/phrases/phrase_sets.h"
#include "composer/ui/about/frm_about.h"
#include "composer/ui/common/pictures.h"
#include "composer/ui/icons/frm_icons.h"
#include "composer/ui/main/file_commands.h"
#include "composer/ui/main/tests/fake_engines.h"
#include "composer/ui/setting/frm_setting.h"
#include "data/pictures/pictures.h"
#include "platform/fs/fs.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

using composer::app::Composer;
namespace core = composer::core;
namespace ui = composer::ui;

namespace {

// With QUAVLET_BIN_DIR unset the result is empty, and paths built from it start at the root, such
// as /phrases. initTestCase checks that directory first, and when it fails QtTest runs none of the
// other tests.
std::string BinDir() {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  return bin ? bin : "";
}

// A program directory of its own with settings that take the phrase
// database and the reset file of the built tree, a Windows directory with
// the country code asked for, and the current directory inside it.
struct Program {
  // Members are destroyed in reverse order: the composer goes before the recording engines its
  // controllers were built on, and the temporary directory is removed last, after everything that
  // may have files in it.
  QTemporaryDir dir;
  QString oldCwd = QDir::currentPath();
  std::string windir;
  std::unique_ptr<ui::testing::FakePlayback> playback;
  std::unique_ptr<ui::testing::FakeDocuments> documents;
  Composer composer;
  std::vector<std::string> steps;
  std::vector<std::string> prompts;
  // What held while the reset file started.
  int paletteEntriesAtReset = -1;
  // An active timer here and -1 entries above are values that startUpOrder rejects, so a "reset
  // file" step that never came would fail the test instead of passing by default.
  bool timerActiveAtReset = true;
  int targetAtReset = 0;

  // The composer core's own engines instead of the recording ones.
  bool real = false;
  // Filled by Start when `real` is set. It owns the engines, because the composer itself keeps
  // only bare pointers to them.
  composer::app::CoreEngines coreEngines;

  explicit Program(int country = 1, const std::string& user = "Ann Lee", const std::string& org = "Band",
                   bool realEngines = false)
      : real(realEngines) {
    QDir::setCurrent(dir.path());
    windir = dir.filePath(QStringLiteral("windows")).toStdString();
    ::setenv("QUAVLET_WINDIR", windir.c_str(), 1);
    platform::fs::MakeDirectories(windir, platform::fs::Target::kAsGiven);
    platform::fs::WriteFile(windir + "/win.ini", "[intl]\niCountry=" + std::to_string(country) + "\n");
    std::string bin = BinDir();
    std::string ini = "[Settings]\nHomePath=" + dir.path().toStdString() + "\nDataPath=" + bin +
                      "/phrases\nModuleInit=" + bin + "/kt_reset.mid\nDefaultTempo=120\nTPQN=480\n" +
                      "[User]\nName=" + user + "\nOrganization=" + org + "\n";
    platform::fs::WriteFile(dir.filePath(QStringLiteral("quavlet.ini")).toStdString(), ini);
    platform::widgets::SetMessageBoxAnswerProvider([this](const platform::widgets::MessageBoxRequest& r) {
      prompts.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
      return 1;
    });
    composer.onStep = [this](const char* step) {
      steps.emplace_back(step);
      // The engines need the window, which the load sequence makes.
      if (std::string(step) == "language" && !real) {
        playback = std::make_unique<ui::testing::FakePlayback>(composer.play.Mix);
        documents = std::make_unique<ui::testing::FakeDocuments>(*composer.window, composer.state.song);
        composer.SetEngines({playback.get(), documents.get()});
      }
      if (std::string(step) == "reset file") {
        paletteEntriesAtReset = 0;
        for (auto* list : composer.window->lstPhrase) paletteEntriesAtReset += list->count();
        timerActiveAtReset = composer.window->tmrTempo->isActive();
        targetAtReset = composer.window->PlayTarget;
      }
    };
  }
  ~Program() {
    platform::widgets::SetMessageBoxAnswerProvider(nullptr);
    QApplication::setFont(platform::widgets::WindowFont(QStringLiteral("MS Sans Serif"), 8.25));
    QDir::setCurrent(oldCwd);
  }
  void Start(const std::string& document = {}) {
    if (real) {
      composer.libraryDirectory = BinDir();
      coreEngines = composer::app::MakeCoreEngines(composer);
      composer.SetEngines(coreEngines.Get());
    }
    composer.StartUp(document, dir.path().toStdString());
  }
  std::string Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
};

// Runs `check` on the modal dialog that `open` shows, then closes it.
template <typename Open, typename Check>
void WithModal(Open open, Check check) {
  // The timer is queued before open(), so the dialog's own event loop fires it. Queued afterwards,
  // it would come only once the dialog had been closed by someone else.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* about = qobject_cast<ui::FrmAbout*>(modal)) {
      seen = true;
      // A failed QCOMPARE inside `check` returns from `check` alone, so the click below still
      // closes the dialog and open() returns.
      check(*about);
      about->cmdAbout->click();
    } else if (modal) {
      // A dialog of another kind is closed as well, so the test fails on `seen` instead of hanging
      // in open().
      modal->close();
    }
  });
  open();
  QVERIFY(seen);
}

// Makes the directory on each call, which does no harm when it exists, so a test run on its own
// can save its picture too.
QString ScreenshotPath(const char* name) {
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  return QStringLiteral(QUAVLET_SCREENSHOT_DIR "/") + QString::fromUtf8(name);
}

// Every real message box shown while it lives, as the user sees it: its
// caption, text and buttons from left to right. Each is answered with its
// last button (Cancel, No or the only OK); the first is photographed when
// a picture name is given.
struct BoxWatcher {
  struct Box {
    QString caption;
    QString text;
    QStringList buttons;
  };
  std::vector<Box> boxes;
  const char* picture = nullptr;
  QTimer timer;

  // Takes away the answer provider, so boxes really open and must be closed by Look. A Program
  // sets a provider in its constructor, so the watcher has to be made after it. The 10 ms timer
  // keeps running inside a box's modal loop.
  BoxWatcher() {
    platform::widgets::SetMessageBoxAnswerProvider(nullptr);
    timer.setInterval(10);
    // The timer is a member, so this connection ends with the watcher and Look can't run on a
    // destroyed one.
    QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
    timer.start();
  }
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box that is not on the screen yet is left for the next tick, when its buttons have their
    // places.
    if (!box || !box->isVisible()) return;
    QList<QAbstractButton*> buttons = box->buttons();
    // The order in which buttons() lists them need not be the order on the screen, which depends
    // on the platform's layout. Sorting by x gives the user's view, and the click on the last
    // button below relies on it.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    Box seen{box->windowTitle(), box->text(), {}};
    for (QAbstractButton* b : buttons) seen.buttons << b->text();
    if (picture && boxes.empty()) box->grab().save(ScreenshotPath(picture));
    boxes.push_back(seen);
    buttons.back()->click();
  }
};

// The boxes the composer can show, each brought up as a user meets it.
enum class BoxKind { kSavePrompt, kReplacePrompt, kMissingPhrase, kErrorReport, kNotMidi, kMixError };

// Answers every message box with `answer`, keeping "caption|text" of each.
void AnswerEveryBox(std::vector<std::string>& asked, int answer) {
  platform::widgets::SetMessageBoxAnswerProvider([&asked, answer](const platform::widgets::MessageBoxRequest& r) {
    asked.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
    return answer;
  });
}

}  // namespace

class ComposerAppTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void startUpOrder();
  void commandLineDocument();
  void defaultTempoReachesTimer();
  void aboutText_data();
  void aboutText();
  void japaneseStart();
  void japaneseFileDialogsSpeakJapanese();
  void latinTextInTheLaidOutFaces_data();
  void latinTextInTheLaidOutFaces();
  void settingsReloadPalette();
  void settingsPickEachShippedSet();
  void settingsDialogLoadedOnce_data();
  void settingsDialogLoadedOnce();
  void everyBoxTakesTheLanguagesButtons_data();
  void everyBoxTakesTheLanguagesButtons();
  void startUpWindowPaintedBeforeTheMainWindow();
  void commandLineOptions();
  void iconSheetFromViewMenu();
  void realPlaybackAndDocuments();
  void realRepeatOfARangeRunsPassAfterPass();
  void signalEndKeepsTheUnsavedSong();
  void keptSongIsOfferedAtTheNextStart_data();
  void keptSongIsOfferedAtTheNextStart();
  void killedSongComesBackUnderItsName_data();
  void killedSongComesBackUnderItsName();
  void realUndoAcrossSaveAndNewAndSaveAudio();
  void saveAsKeepsTheHistory();
  void failedSavesKeepTheDocument();
  void nonDocumentIsRefused();
  void realFileDialogKeepsTheWholeName();
  void commandKeysActWithoutTheirMenuOpened();
  void everyWriteMakesTheNameAsGiven_data();
  void everyWriteMakesTheNameAsGiven();
  void documentOpenedUnderAnotherCaseSavesToItsFile();
  void wholeSongFromTheKeyboard();
  void screenshots();
};

void ComposerAppTest::initTestCase() {
  QVERIFY2(platform::fs::IsDirectory(BinDir() + "/phrases"), "the phrase database is built into bin/phrases");
}

void ComposerAppTest::startUpOrder() {
  Program p;
  p.Start();
  const std::vector<std::string> expected = {
      "start-up window", "language", "tables", "grid", "settings", "work files", "reset file", "help file",
      "help contexts", "start values", "main window", "palette", "document", "timer", "done"};
  QCOMPARE(p.steps, expected);
  // The reset file played before the palette filled and the timer ran.
  QCOMPARE(p.playback->calls.front(), "PlaySong " + BinDir() + "/kt_reset.mid");
  QCOMPARE(p.paletteEntriesAtReset, 0);
  QVERIFY(!p.timerActiveAtReset);
  QCOMPARE(p.targetAtReset, ui::PlaybackControl::kResetTarget);
  ui::FrmMain& w = *p.composer.window;
  int entries = 0;
  for (auto* list : w.lstPhrase) entries += list->count();
  QVERIFY(entries > 100);
  QVERIFY(!p.composer.library.SelectedPhrase[0].empty());
  QVERIFY(w.tmrTempo->isActive());
  QCOMPARE(w.tmrTempo->interval(), 125);
  QVERIFY(w.isVisible());
  QVERIFY(!p.composer.startUp);
  QVERIFY(!QApplication::overrideCursor());
  QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet : untitle1.qvl"));
  QCOMPARE(p.composer.files->CurrentFile, std::string("untitle1.qvl"));
  QCOMPARE(p.composer.files->HelpFile, p.Path("quavlet1.hlp"));
  QCOMPARE(p.composer.play.WorkFileA, core::JoinPath(p.dir.path().toStdString(), "temp000A.mid"));
  QCOMPARE(p.composer.files->WorkFiles[2], p.composer.play.WorkFileC);
  // The number is this composer's through its lock file.
  QVERIFY(p.composer.play.WorkFileLock.held());
  QCOMPARE(p.composer.files->WorkFileLock, core::JoinPath(p.dir.path().toStdString(), "temp000.lock"));
  QVERIFY(platform::fs::IsFile(p.composer.files->WorkFileLock));
  QCOMPARE(w.grdSongMap->property(ui::kHelpContextProperty).toInt(), 50179);
  QCOMPARE(w.grdSongMap->text(0, 40), QStringLiteral("40"));
  QCOMPARE(w.grdSongMap->text(6, 0), QStringLiteral("Drums"));
  QCOMPARE(w.CurrentColumn(), 1);
  QCOMPARE(p.composer.playback->StartFrame, 1);
  QCOMPARE(p.composer.play.Mix.MixFirst, int16_t(-2));
  QVERIFY(p.prompts.empty());
  QCOMPARE(p.composer.state.settings.UserName, std::string("Ann Lee"));
}

// Shows that the value in the settings file wins over the 120 that LoadMainWindow sets beforehand,
// and that it reaches the slider's caption and the timer, because the controls are wired up before
// the settings are read.
void ComposerAppTest::defaultTempoReachesTimer() {
  Program p;
  std::string ini;
  QVERIFY(platform::fs::ReadFile(p.Path("quavlet.ini"), ini));
  // Both texts are 16 characters long. The constructor must keep writing exactly this key and
  // value: without it find would return npos and replace would throw.
  ini.replace(ini.find("DefaultTempo=120"), 16, "DefaultTempo=180");
  QVERIFY(platform::fs::WriteFile(p.Path("quavlet.ini"), ini));
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  QCOMPARE(w.Tempo(), 180);
  QCOMPARE(w.sspTempo->caption(), QStringLiteral("Tempo: 180"));
  // At tempo 180 a beat lasts about 333 ms and a quarter of it about 83 ms. Two quarters make the
  // 166 ms here, which fits the TickStep of 2 checked next.
  QCOMPARE(w.tmrTempo->interval(), 166);
  QCOMPARE(p.composer.playback->TickStep, 2);
  // SavedTempo has to follow the default tempo. If it stayed at 120, a fresh song at 180 would
  // count as changed and closing it would ask.
  QCOMPARE(w.SavedTempo, 180);
  QVERIFY(!p.composer.files->IsChanged());
}

void ComposerAppTest::commandLineDocument() {
  Program p;
  p.Start("songs/my song.qvl");
  QCOMPARE(p.composer.files->CurrentFile, std::string("songs/my song.qvl"));
  // The whole list is compared, so a second open, or any other document call during the start,
  // would fail here.
  QCOMPARE(p.documents->calls, std::vector<std::string>{"OpenFile songs/my song.qvl"});
  char a0[] = "quavlet1", a1[] = "my", a2[] = "song.qvl";
  char* argv[] = {a0, a1, a2};
  // An unquoted name comes as two arguments. The join skips argument 0 and gives "my song.qvl";
  // with the program's name alone it gives an empty string, which StartUp takes as no document.
  QCOMPARE(composer::app::CommandLineDocument(3, argv), std::string("my song.qvl"));
  QCOMPARE(composer::app::CommandLineDocument(1, argv), std::string());
}

void ComposerAppTest::aboutText_data() {
  QTest::addColumn<int>("country");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("org");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  const QString head = QStringLiteral("Quavlet\nVersion 1.00e\nCopyright (C) 2026 The Quavlet developers\n\n");
  QTest::newRow("english") << 1 << "Ann Lee" << "Band" << "About Quavlet"
                           << head + "Apr.15,1994\n\n\nName : Ann Lee\nOrganization : Band";
  // In Japanese the title and the date change, while the Name and Organization labels stay in
  // English.
  QTest::newRow("japanese") << 81 << QString::fromUtf8("山田") << "Band" << QString::fromUtf8("Quavlet のバージョン情報")
                            << head + QString::fromUtf8("1994年4月15日\n\n\nName : 山田\nOrganization : Band");
  // With an empty organization the name is left out as well, although the user is set, and the
  // text ends at the date.
  QTest::newRow("no organization") << 1 << "Ann Lee" << "" << "About Quavlet" << head + "Apr.15,1994";
}

void ComposerAppTest::aboutText() {
  QFETCH(int, country);
  QFETCH(QString, user);
  QFETCH(QString, org);
  QFETCH(QString, title);
  QFETCH(QString, text);
  Program p(country, user.toStdString(), org.toStdString());
  p.Start();
  WithModal([&] { p.composer.window->mnuHelpItem[4]->trigger(); },
            [&](ui::FrmAbout& about) {
              QCOMPARE(about.windowTitle(), title);
              QCOMPARE(about.lblAbout->text(), text);
              QCOMPARE(about.property(ui::kHelpContextProperty).toInt(), 51206);
              // The row without an organization is English too, so it is kept from overwriting
              // about-en.png.
              if (country == 1 && !org.isEmpty()) QVERIFY(about.grab().save(ScreenshotPath("about-en.png")));
              if (country == 81) QVERIFY(about.grab().save(ScreenshotPath("about-ja.png")));
            });
}

void ComposerAppTest::japaneseStart() {
  Program p(81);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  QCOMPARE(p.composer.state.texts.language, core::Language::Japanese);
  QCOMPARE(w.windowTitle(), QString::fromUtf8("Quavlet : 無題1.qvl"));
  QCOMPARE(w.mnuFile->title(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
  // Latin text in the laid-out faces, Japanese characters from the
  // Japanese face by fallback.
  QCOMPARE(QFontInfo(w.sspInfo->font()).family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(QFontInfo(w.grdSongMap->font()).family(), QStringLiteral("Liberation Serif"));
  QVERIFY(QFontMetrics(w.sspInfo->font()).inFont(QChar(0x66f2)));  // 曲
  QVERIFY(QFontMetrics(w.menuBar()->font()).inFont(QChar(0x30d5)));  // フ
}

void ComposerAppTest::latinTextInTheLaidOutFaces_data() {
  QTest::addColumn<int>("country");
  QTest::newRow("English") << 1;
  QTest::newRow("Japanese") << 81;
}

void ComposerAppTest::latinTextInTheLaidOutFaces() {
  QFETCH(int, country);
  Program p(country);
  p.Start();
  // The About box, drawn: its version number is Latin text.
  QString aboutFamily;
  WithModal([&] { p.composer.window->mnuHelpItem[4]->trigger(); },
            [&](ui::FrmAbout& about) {
              QVERIFY(!about.grab().isNull());
              aboutFamily = QFontInfo(about.lblAbout->font()).family();
            });
  QCOMPARE(aboutFamily, QStringLiteral("Liberation Sans"));
  // A message box, drawn, in the program's font.
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);  // a real box
  QString boxFamily;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY(!box->grab().isNull());
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    boxFamily = QFontInfo(label->font()).family();
    box->close();
  });
  p.composer.window->ShowMessage("untitle1.qvl 1.00", core::kMbOk, "Quavlet");
  QCOMPARE(boxFamily, QStringLiteral("Liberation Sans"));
}

void ComposerAppTest::japaneseFileDialogsSpeakJapanese() {
  Program p(81);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::SetFileDialogRunner(nullptr);  // the dialog itself runs
  auto nonAscii = [](const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
  };
  QStringList seen;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
      QVERIFY2(label, name);
      seen << label->text();
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    for (QAbstractButton* b : buttons->buttons()) seen << b->text();
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(list && list->model());
    seen << list->model()->headerData(0, Qt::Horizontal).toString();
    dialog->reject();
  });
  w.mnuFileItem[4]->trigger();  // Save As
  QCOMPARE(seen.size(), 6);  // three labels, Save and Cancel, a column heading
  for (const QString& text : seen) QVERIFY2(nonAscii(text), qPrintable(text));
}

void ComposerAppTest::settingsReloadPalette() {
  Program p;
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  // Settings is opened from its menu; the dialog's OK with another
  // database directory fills the palette from there.
  QTemporaryDir other;
  // Only one phrase is copied, the first that matches dr*.mid, under a new name that still begins
  // with "dr". The first list must then hold exactly one entry and the third none, so nothing of
  // the old database may remain.
  QVERIFY(platform::fs::CopyFile(BinDir() + "/phrases/" + QDir(QString::fromStdString(BinDir() + "/phrases"))
                                                              .entryList({"dr*.mid"})
                                                              .value(0)
                                                              .toStdString(),
                                 other.path().toStdString() + "/drone.mid"));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ui::FrmSetting*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    QCOMPARE(dialog->property(ui::kHelpContextProperty).toInt(), 51205);
    // The dialog takes the directory from this label when OK is clicked, so setting its text is
    // enough to choose another database.
    dialog->lblDataPath->setText(other.path());
    dialog->cmdOK->click();
  });
  w.mnuSetting->trigger();
  QVERIFY(seen);
  QCOMPARE(w.lstPhrase[0]->count(), 1);
  QCOMPARE(w.lstPhrase[2]->count(), 0);
  QCOMPARE(QString::fromStdString(p.composer.library.SelectedPhrase[0]), other.path() + "/drone.mid");
}

// Each phrase set shipped beside the program, picked by name in the
// settings dialog, fills the palette with its own phrases and makes its
// tempo the default.
void ComposerAppTest::settingsPickEachShippedSet() {
  Program p;
  // The shipped sets beside this program, as an installation lays them out.
  const std::vector<core::PhraseSet> shipped = core::ShippedPhraseSets(BinDir());
  QVERIFY(shipped.size() >= 3);
  for (const core::PhraseSet& set : shipped) {
    const QString name = QString::fromStdString(platform::fs::EntryName(set.path));
    QVERIFY(QFile::link(QString::fromStdString(set.path), p.dir.filePath(name)));
  }
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  const std::vector<core::PhraseSet> sets = core::ShippedPhraseSets(p.dir.path().toStdString());
  QCOMPARE(sets.size(), shipped.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const core::PhraseSet& set = sets[i];
    QString picked;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ui::FrmSetting*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->drvData->setCurrentIndex(static_cast<int>(i));
      picked = dialog->drvData->currentText();
      dialog->cmdOK->click();
    });
    w.mnuSetting->trigger();
    QCOMPARE(picked, QString::fromStdString(set.nameEn));
    QCOMPARE(int(p.composer.state.settings.DefaultTempo), set.tempo);
    // Every entry of the palette is a phrase of this set, and all of them are there.
    int entries = 0;
    for (int k = 0; k < 8; ++k) {
      for (int e = 0; e < w.lstPhrase[k]->count(); ++e) {
        const std::string file = w.lstPhrase[k]->item(e)->text().toLower().toStdString();
        QVERIFY2(platform::fs::IsFile(platform::fs::PathIn(set.path, file)), file.c_str());
        ++entries;
      }
      QVERIFY(QString::fromStdString(p.composer.library.SelectedPhrase[k]).startsWith(
          QString::fromStdString(set.path) + "/"));
    }
    QCOMPARE(entries, int(platform::fs::ListDirectory(set.path, "*.mid").size()));
  }
}

// The settings dialog is loaded at its first showing and then hidden and
// shown again: moved by the user, it comes back where it was left, and each
// showing fills it again from the settings in the active language.
void ComposerAppTest::settingsDialogLoadedOnce_data() {
  QTest::addColumn<int>("country");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("menuText");
  // The message bar text is the menu's own text with its "&", then a blank and TxtMenu, as
  // OpenSettings joins them.
  QTest::newRow("english") << 1 << "Settings of Quavlet" << "&Settings Menu";
  QTest::newRow("japanese") << 81 << QString::fromUtf8("Quavlet の設定") << QString::fromUtf8("設定(&S) メニュー");
}

void ComposerAppTest::settingsDialogLoadedOnce() {
  QFETCH(int, country);
  QFETCH(QString, title);
  QFETCH(QString, menuText);
  Program p(country);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  struct Showing {
    ui::FrmSetting* dialog = nullptr;
    QPoint pos;
    QString title;
    QString info;
    int tempo = 0;
    QString tempoCaption;
  };
  std::vector<Showing> showings;
  // Opens the dialog once, notes its state before `act` can change anything, and leaves with
  // Cancel. The timer holds its own copy of `act`, so the function is still there should the timer
  // fire only after this call has returned.
  auto showOnce = [&](const std::function<void(ui::FrmSetting&)>& act) {
    QTimer::singleShot(0, [&, act] {
      auto* dialog = qobject_cast<ui::FrmSetting*>(QApplication::activeModalWidget());
      if (!dialog) return;
      showings.push_back({dialog, dialog->pos(), dialog->windowTitle(), w.sspInfo->caption(),
                          dialog->hsbDefaultTempo->value(), dialog->lblCaption[1]->text()});
      act(*dialog);
      dialog->cmdCancel->click();
    });
    // Clears the message bar, so the text noted in the dialog must come from this showing and not
    // from the one before.
    w.ShowInfo("");
    w.mnuSetting->trigger();
  };
  QPoint movedTo;
  showOnce([&](ui::FrmSetting& d) {
    // The first showing changes two things with different fates: the position must survive Cancel,
    // while the tempo of 200 must not. The second showing therefore has to come up at movedTo with
    // 120 again.
    d.move(d.pos() + QPoint(37, 23));
    movedTo = d.pos();
    d.hsbDefaultTempo->setValue(200);  // and Cancel
  });
  showOnce([](ui::FrmSetting&) {});
  QCOMPARE(showings.size(), std::size_t(2));
  QCOMPARE(showings[1].dialog, showings[0].dialog);
  QCOMPARE(p.composer.settingsDialog.data(), showings[0].dialog);
  QCOMPARE(showings[1].pos, movedTo);
  for (const Showing& s : showings) {
    QCOMPARE(s.title, title);
    QCOMPARE(s.info, menuText);
    QCOMPARE(s.tempo, 120);  // refilled: Cancel kept nothing
    QVERIFY(s.tempoCaption.endsWith(QStringLiteral(" 120")));
  }
  QCOMPARE(p.composer.state.settings.DefaultTempo, int16_t(120));
  // Comparing pointers shows that the dialog was used again; counting the window's children shows
  // that no second one was made and left hidden.
  QCOMPARE(w.findChildren<ui::FrmSetting*>().size(), qsizetype(1));
}

// Every message box the composer shows carries the buttons of the
// program's language; the save prompt is photographed in Japanese.
void ComposerAppTest::everyBoxTakesTheLanguagesButtons_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("country");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QStringList>("buttons");
  // In each pair entry 0 is English and entry 1 Japanese. The buttons stand in the order they are
  // seen from left to right, as BoxWatcher notes them.
  const QStringList yesNoCancel[2] = {{"&Yes", "&No", "Cancel"}, {"はい(&Y)", "いいえ(&N)", "キャンセル"}};
  const QStringList yesNo[2] = {{"&Yes", "&No"}, {"はい(&Y)", "いいえ(&N)"}};
  const QStringList ok[2] = {{"OK"}, {"OK"}};
  const struct {
    const char* name;
    BoxKind kind;
    const char* caption;
    const QStringList* buttons;
  } rows[] = {
      {"save prompt", BoxKind::kSavePrompt, "Quavlet", yesNoCancel},
      {"replace prompt", BoxKind::kReplacePrompt, "Quavlet", yesNo},
      {"missing phrase", BoxKind::kMissingPhrase, "Quavlet", yesNo},
      {"error report", BoxKind::kErrorReport, "Quavlet:OpenFile", ok},
      {"not a MIDI file", BoxKind::kNotMidi, "Quavlet:GetProgChange", ok},
      {"mix error", BoxKind::kMixError, "Quavlet:PlayFrames", ok},
  };
  // Each of the six kinds gives two rows, twelve in all. The caption is the same in both languages
  // and only the buttons differ; for the error boxes it also names the procedure that reports.
  for (const auto& r : rows) {
    QTest::addRow("english, %s", r.name) << int(r.kind) << 1 << r.caption << r.buttons[0];
    QTest::addRow("japanese, %s", r.name) << int(r.kind) << 81 << r.caption << r.buttons[1];
  }
}

void ComposerAppTest::everyBoxTakesTheLanguagesButtons() {
  QFETCH(int, kind);
  QFETCH(int, country);
  QFETCH(QString, caption);
  QFETCH(QStringList, buttons);
  const auto k = static_cast<BoxKind>(kind);
  Program p(country, "", "", true);
  // Made after the Program, whose answer provider it has to take away, and before any Start,
  // because some of the boxes come up while the document is loading.
  BoxWatcher watcher;
  if (k == BoxKind::kSavePrompt && country == 81) watcher.picture = "save-prompt-ja.png";
  const std::string junk = p.Path("junk.mid");
  QVERIFY(platform::fs::WriteFile(junk, "not a MIDI file at all\n"));
  auto document = [&](const std::string& phrase) {
    // The line "#  9  0" puts the phrase into column 1 of the drum row. Depending on the case, its
    // path leads to no file or to a text file that is not MIDI.
    QVERIFY(platform::fs::WriteFile(p.Path("song.qvl"), "@ title \"Boxes\"\n@ tempo  120\n#  9  0 \"" + phrase + "\"\n"));
  };
  switch (k) {
    case BoxKind::kSavePrompt:
      p.Start();
      // Set by hand in place of an edit: an unchanged song would let New go ahead without asking.
      p.composer.state.song.MapChanged = 1;
      p.composer.window->mnuFileItem[0]->trigger();  // New asks first
      break;
    case BoxKind::kReplacePrompt: {
      p.Start();
      const std::string existing = p.Path("existing.qvl");
      QVERIFY(platform::fs::WriteFile(existing, "@ tempo  120\n"));
      ui::SetFileDialogRunner([&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(existing));
        return true;
      });
      p.composer.window->mnuFileItem[4]->trigger();  // Save As onto it
      // The runner holds a reference to `existing`, so it is taken away before that string goes
      // out of scope.
      ui::SetFileDialogRunner(nullptr);
      break;
    }
    case BoxKind::kMissingPhrase:
      document(p.Path("gone.mid"));
      p.Start("song.qvl");
      break;
    case BoxKind::kErrorReport:
      p.Start("no such song.qvl");
      break;
    case BoxKind::kNotMidi:
      document(junk);
      p.Start("song.qvl");
      break;
    case BoxKind::kMixError: {
      document(junk);
      p.Start("song.qvl");
      // The checks below look at the first box, which would otherwise be the one from loading the
      // song.
      watcher.boxes.clear();  // the phrase's own box while loading
      ui::PlaybackControl& control = *p.composer.playback;
      // The reset file has to end first, because a click while something is playing would stop it
      // instead of starting the song.
      QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus.empty() && control.LastStatus.empty(), 8000);
      p.composer.window->sscPlayStop->click();
      break;
    }
  }
  QVERIFY(!watcher.boxes.empty());
  const BoxWatcher::Box& box = watcher.boxes.front();
  QCOMPARE(box.caption, caption);
  QCOMPARE(box.buttons, buttons);
  // Any further box on the way speaks the same language.
  const QStringList language = country == 81 ? QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル", "OK"}
                                             : QStringList{"&Yes", "&No", "Cancel", "OK"};
  for (const BoxWatcher::Box& b : watcher.boxes)
    for (const QString& button : b.buttons) QVERIFY2(language.contains(button), qPrintable(b.text + ": " + button));
}

// The start-up window is on the screen, painted, before the main window is
// made; the picture taken then is what the screen shows at that moment.
void ComposerAppTest::startUpWindowPaintedBeforeTheMainWindow() {
  Program p;
  bool looked = false;
  // Program's own hook is kept and called after the look. It puts in the recording engines at the
  // "language" step, and without it the load sequence would find null engine pointers.
  auto next = p.composer.onStep;
  p.composer.onStep = [&](const char* step) {
    if (std::string(step) == "start-up window") {
      looked = true;
      ui::FrmStartUp* startUp = p.composer.startUp.get();
      QVERIFY(startUp && startUp->isVisible());
      QVERIFY(startUp->IsPainted());
      QVERIFY(!p.composer.window);
      const QRect g = startUp->geometry();
      // Reads the pixels from the screen itself. Grabbing the widget would make it paint on
      // request and so prove nothing about what the user sees at this moment.
      QImage screen = startUp->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
      QVERIFY(screen.save(ScreenshotPath("startup-first-paint.png")));
      QImage picture = quavlet::ui::LoadPicture("startup", QSize(350, 165)).toImage();
      // Both sides are converted to the same format, so a difference in how the screen and the
      // picture store their pixels does not count.
      QCOMPARE(screen.copy(0, 0, 350, 165).convertToFormat(QImage::Format_RGB32),
               picture.convertToFormat(QImage::Format_RGB32));
      // The white below the picture, around the line of text.
      QCOMPARE(screen.pixelColor(2, screen.height() - 2), QColor(Qt::white));
    }
    next(step);
  };
  p.Start();
  QVERIFY(looked);
}

void ComposerAppTest::iconSheetFromViewMenu() {
  Program p;
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  w.mnuVisualItem[2]->trigger();
  auto* sheet = w.findChild<ui::FrmIcons*>();
  QVERIFY(sheet);
  QVERIFY(sheet->isVisible());
  QCOMPARE(sheet->property(ui::kHelpContextProperty).toInt(), 51223);
  // A second time brings the same sheet forward.
  w.mnuVisualItem[2]->trigger();
  // The sheet is a child of the main window, so a second one would be found here even if it were
  // hidden behind the first.
  QCOMPARE(w.findChildren<ui::FrmIcons*>().size(), qsizetype(1));
}

void ComposerAppTest::commandLineOptions() {
  // The export options and --help are the core's; a document is not.
  char a0[] = "quavlet1", help[] = "--help", doc[] = "song.qvl";
  char* withHelp[] = {a0, help};
  char* withDoc[] = {a0, doc};
  // An optional holding 0 means that the help was printed and the program should end with that
  // code. An empty optional, as for a document name below, means that the windows should start.
  QCOMPARE(composer::app::RunCommandLine(2, withHelp), std::optional<int>(0));
  QVERIFY(!composer::app::RunCommandLine(2, withDoc));
  // With a count of 1 the document argument is out of reach, which makes this a start without
  // arguments.
  QVERIFY(!composer::app::RunCommandLine(1, withDoc));
}

namespace {

// Answers the next file dialog as a user does: a key press in the filter
// list for each of `filterSteps`, then the name typed into its name field
// (when not empty) and Return. What the name field held before Return is
// kept in `typed`.
void TypeIntoNextFileDialog(const QString& name, int filterSteps, QString* typed) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(field && filters);
    for (int i = 0; i < filterSteps; ++i) QTest::keyClick(filters, Qt::Key_Down);
    if (!name.isEmpty()) {
      field->clear();
      for (QChar c : name) {  // Latin-1 or not, as an input method hands keys over
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
    *typed = field->text();
    QTest::keyClick(field, Qt::Key_Return);

  });
}

// Presses Enter in Save Audio's passes dialog once it is up: one pass,
// not loop-ready, as it offers.
void EnterInNextPassesDialog() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* dialog = qobject_cast<ui::AudioPassesDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
  });
  timer->start(10);
}

}  // namespace

void ComposerAppTest::realFileDialogKeepsTheWholeName() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  p.composer.state.song.CellPath[core::RowDrums][1] = drums;
  p.composer.state.song.MapChanged = 1;
  ui::SetFileDialogRunner(nullptr);  // the dialog itself runs
  platform::widgets::SetMessageBoxAnswerProvider(
      [](const platform::widgets::MessageBoxRequest&) { return core::kIdOk; });

  // Save As: double quotes are part of the name, not a list of names.
  QString typed;
  const std::string saved = p.Path("My \"best\" song.QVL");
  TypeIntoNextFileDialog(QString::fromStdString(saved), 0, &typed);
  w.mnuFileItem[4]->trigger();
  QVERIFY(platform::fs::IsFile(saved));
  QVERIFY(!platform::fs::Exists(p.Path("best.qvl")));
  QCOMPARE(files.CurrentFile, saved);
  QVERIFY(!files.IsChanged());

  // Save Audio offers the title as the name; the FLAC filter chosen in the
  // list turns its extension into ".flac", and the whole name is written.
  p.composer.state.song.SongTitle = "Take #2 @ home \"live\"";
  p.composer.state.settings.AudioPath = p.dir.path().toStdString();
  TypeIntoNextFileDialog(QString(), 1, &typed);
  EnterInNextPassesDialog();
  w.mnuFileSaveAudio->trigger();
  QCOMPARE(typed, QString::fromUtf8("Take #2 @ home \"live\".flac"));
  const std::string flac = p.Path("Take #2 @ home \"live\".flac");
  std::string bytes;
  QVERIFY(platform::fs::ReadFile(flac, bytes));
  QCOMPARE(bytes.substr(0, 4), std::string("fLaC"));
  QVERIFY(!platform::fs::Exists(p.Path("live.wav")));
  QVERIFY(!platform::fs::Exists(p.Path("live.flac")));
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);
}

void ComposerAppTest::commandKeysActWithoutTheirMenuOpened() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  core::Song& song = p.composer.state.song;
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  auto openAndClose = [](QMenu* menu) {
    menu->popup(QPoint(0, 0));
    menu->hide();
  };
  int editMenuMessages = 0;
  connect(&w, &ui::FrmMain::editMenuOpening, [&] { ++editMenuMessages; });

  // The File menu was last opened with nothing to save, Save grey; the
  // Edit menu on an empty cell with nothing to paste.
  w.SetCurrentCell(core::RowDrums, 1);
  openAndClose(w.mnuFile);
  openAndClose(w.mnuEdit);
  QVERIFY(!w.mnuFileItem[3]->isEnabled());
  QVERIFY(!w.mnuEditItem[2]->isEnabled());
  editMenuMessages = 0;

  // Something to paste, and Ctrl+V pastes it.
  p.composer.editState.CellClip = ui::CellContent{drums, core::CatDrums, w.InstIcon(core::CatDrums)};
  QTest::keyClick(w.grdSongMap, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(song.CellPath[core::RowDrums][1], drums);
  // Shift+F12 saves the change, under the untitled name.
  QVERIFY(files.IsChanged());
  QTest::keyClick(w.grdSongMap, Qt::Key_F12, Qt::ShiftModifier);
  QVERIFY(!files.IsChanged());
  QVERIFY(platform::fs::IsFile(p.Path("untitle1.qvl")));

  // A cell filled since the Edit menu showed it empty: Ctrl+C copies it,
  // Ctrl+X cuts it, Ctrl+Z brings it back.
  w.SetCurrentCell(core::RowDrums, 2);
  openAndClose(w.mnuEdit);
  QVERIFY(!w.mnuEditItem[0]->isEnabled());
  editMenuMessages = 0;
  song.CellPath[core::RowDrums][2] = drums;
  song.CellCategory[core::RowDrums][2] = core::CatDrums;
  p.composer.editState.CellClip = {};
  QTest::keyClick(w.grdSongMap, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(p.composer.editState.CellClip.path, drums);
  QTest::keyClick(w.grdSongMap, Qt::Key_X, Qt::ControlModifier);
  QVERIFY(song.IsEmpty(core::RowDrums, 2));
  QTest::keyClick(w.grdSongMap, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(song.CellPath[core::RowDrums][2], drums);
  // None of it went through the menu's opening steps.
  QCOMPARE(editMenuMessages, 0);

  // In the title editor the same keys edit its text, and it stays open.
  w.ToggleTitleEditor();
  QVERIFY(w.txtSongTitle->isVisible());
  w.txtSongTitle->setFocus();
  w.txtSongTitle->setText(QStringLiteral("Night Drive"));
  w.txtSongTitle->selectAll();
  QTest::keyClick(w.txtSongTitle, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(w.txtSongTitle->text(), QString());
  QVERIFY(w.txtSongTitle->isVisible());
  QCOMPARE(song.CellPath[core::RowDrums][2], drums);  // the cell stayed
  QTest::keyClick(w.txtSongTitle, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(w.txtSongTitle->text(), QStringLiteral("Night Drive"));
  QCOMPARE(song.CellPath[core::RowDrums][2], drums);
  w.CloseTitleEditor();
}

// Counts the mouse's button presses, releases and double clicks anywhere in
// the program.
struct MouseButtonCounter : QObject {
  int count = 0;
  MouseButtonCounter() { qApp->installEventFilter(this); }
  ~MouseButtonCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick)
      ++count;
    return false;
  }
};

// A song built, listened to, edited and saved with the keys alone, through
// the composer's own engines.
void ComposerAppTest::wholeSongFromTheKeyboard() {
  Program p(1, "", "", true);
  p.Start();
  MouseButtonCounter mouse;
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  core::Song& song = p.composer.state.song;
  core::PhraseLibrary& library = p.composer.library;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QTRY_VERIFY_WITH_TIMEOUT(p.composer.playback->PlayStatus.empty(), 8000);
  auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  };
  // The song map has the focus, on Track1 of frame 1.
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);
  QCOMPARE(w.CurrentRow(), 1);
  QCOMPARE(w.CurrentColumn(), 1);

  // Insert before any palette icon was used says where to go.
  key(Qt::Key_Insert);
  QVERIFY(song.IsEmpty(1, 1));
  QCOMPARE(w.InfoText(), std::string("Insert:Choose a Phrase on the Palette First (F6)"));

  // F6 to the palette, Right twice to the guitars, Space to listen.
  key(Qt::Key_F6);
  QCOMPARE(QApplication::focusWidget(), w.imgInst[core::CatDrums]);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  QCOMPARE(QApplication::focusWidget(), w.imgInst[core::CatGuitar]);
  const std::string guitar = library.SelectedPhrase[core::CatGuitar];
  QVERIFY(!guitar.empty());
  key(Qt::Key_Space);
  QCOMPARE(w.PlayTarget, -1 - core::CatGuitar);
  QCOMPARE(w.NowPlayingText, "Phrase " + core::DisplayName(guitar) + " Now Playing.");
  QTRY_COMPARE_WITH_TIMEOUT(p.composer.playback->PlayStatus, std::string("playing"), 5000);

  // The palette's phrase menu: Shift+F10, Down for the next guitar, Esc.
  key(Qt::Key_F10, Qt::ShiftModifier);
  QVERIFY(w.IsPhraseMenuOpen(core::CatGuitar));
  key(Qt::Key_Down);
  const std::string guitar2 = library.SelectedPhrase[core::CatGuitar];
  QVERIFY(guitar2 != guitar);
  key(Qt::Key_Escape);
  QVERIFY(!w.IsPhraseMenuOpen(core::CatGuitar));
  QCOMPARE(QApplication::focusWidget(), w.imgInst[core::CatGuitar]);

  // Back to the song map: the guitar into Track1, the bass track's own
  // phrase into Bass, both in frame 1.
  key(Qt::Key_F6);
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);
  key(Qt::Key_Insert);
  QCOMPARE(song.CellPath[1][1], guitar2);
  for (int i = 1; i < core::RowBass; ++i) key(Qt::Key_Down);
  QCOMPARE(w.CurrentRow(), core::RowBass);
  key(Qt::Key_Insert);
  QCOMPARE(song.CellPath[core::RowBass][1], library.SelectedPhrase[core::CatBass]);
  QCOMPARE(int(song.CellCategory[core::RowBass][1]), core::CatBass);

  // Stop the preview: Tab from the song map over the palette, the tempo
  // slider and Rewind to Play/Stop, Space; Shift+Tab back to the map.
  for (int i = 0; i < 4; ++i) key(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.sscPlayStop);
  key(Qt::Key_Space);
  QCOMPARE(w.InfoText(), std::string("Stopped Playing."));
  for (int i = 0; i < 4; ++i) key(Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);

  // The cell's phrase menu: the Menu key, Esc.
  key(Qt::Key_Menu);
  QVERIFY(w.lstGrid->isVisible());
  key(Qt::Key_Escape);
  QVERIFY(w.lstGrid->isHidden());
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);

  // Copy the bass, then a third cell: Delete empties it, and the cell
  // clipboard still holds the bass.
  key(Qt::Key_C, Qt::ControlModifier);
  const std::string bass = p.composer.editState.CellClip.path;
  QCOMPARE(bass, song.CellPath[core::RowBass][1]);
  key(Qt::Key_Down);
  key(Qt::Key_Insert);
  QVERIFY(!song.IsEmpty(core::RowDrums, 1));
  key(Qt::Key_Delete);
  QVERIFY(song.IsEmpty(core::RowDrums, 1));
  QCOMPARE(p.composer.editState.CellClip.path, bass);
  QCOMPARE(w.InfoText(), std::string("Delete:A Phrase on Song Map is Deleted."));

  // Ctrl+R makes frame 2 at random; Ctrl+Z takes it back.
  key(Qt::Key_Right);
  QCOMPARE(w.CurrentColumn(), 2);
  key(Qt::Key_R, Qt::ControlModifier);
  int filled = 0;
  for (int r = 1; r < core::MapRows; ++r) filled += !song.IsEmpty(r, 2);
  QVERIFY(filled > 0);
  key(Qt::Key_Z, Qt::ControlModifier);
  for (int r = 1; r < core::MapRows; ++r) QVERIFY(song.IsEmpty(r, 2));
  QCOMPARE(song.CellPath[1][1], guitar2);

  // Shift+F12 saves the two-track song under its untitled name.
  key(Qt::Key_F12, Qt::ShiftModifier);
  QVERIFY(!files.IsChanged());
  std::string document;
  QVERIFY(platform::fs::ReadFile(p.Path("untitle1.qvl"), document));
  QVERIFY(document.find(platform::fs::EntryName(guitar2)) != std::string::npos);
  QVERIFY(document.find(platform::fs::EntryName(bass)) != std::string::npos);

  // Save Audio says what it wrote.
  const std::string wav = p.Path("keys.wav");
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(wav));
    return true;
  });
  EnterInNextPassesDialog();  // Return in the passes dialog: a key, too
  w.mnuFileSaveAudio->trigger();
  ui::SetFileDialogRunner(nullptr);
  QVERIFY(platform::fs::IsFile(wav));
  QCOMPARE(w.InfoText(), std::string("Audio Saved: keys.wav"));
  QCOMPARE(mouse.count, 0);
}

void ComposerAppTest::screenshots() {
  // A demo song, opened from the command line through the core, with the
  // phrase database where its relative paths point.
  for (int country : {1, 81}) {
    Program p(country, "", "", true);
    QVERIFY(QFile::link(QString::fromStdString(BinDir() + "/phrases"), p.dir.filePath(QStringLiteral("phrases"))));
    QVERIFY(platform::fs::CopyFile(BinDir() + "/qvldata/funkride.QVL", p.Path("funkride.qvl")));
    p.Start("funkride.qvl");
    ui::FrmMain& w = *p.composer.window;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet : funkride.qvl"));
    QVERIFY(!p.composer.state.song.IsEmpty(core::RowDrums, 2));
    // The cell's data and its picture are checked apart, since a song can be loaded without the
    // grid having been filled from it.
    QVERIFY(!w.CellPicture(core::RowDrums, 2).empty());
    QVERIFY(!p.composer.files->IsChanged());
    QImage shot = w.grab().toImage();
    QVERIFY(shot.save(ScreenshotPath(country == 81 ? "app-main-ja.png" : "app-main-en.png")));
    // Every category shows an icon of a phrase, not the "none" picture.
    for (int i = 0; i < core::CategoryCount; ++i) QVERIFY(w.sspPhrase[i]->caption() != QStringLiteral("none"));
  }
  // This window is made on its own, because the one that StartUp shows is already closed and
  // deleted when StartUp returns.
  ui::FrmStartUp startUp;
  startUp.Arrange();
  startUp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&startUp));
  QCOMPARE(startUp.width(), 350);
  // The picture above is 165 high, so the text line begins 3 pixels below it.
  QCOMPARE(startUp.lblStartUp->y(), 168);
  QVERIFY(startUp.grab().save(ScreenshotPath("startup.png")));
}

void ComposerAppTest::realPlaybackAndDocuments() {
  // The whole way through the merge library, the bridge and the sequencer
  // (timing only, as QUAVLET_AUDIO=none asks in tests).
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::PlaybackControl& control = *p.composer.playback;
  // The reset file plays first; it ends by itself, without a message.
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus.empty() && control.LastStatus.empty(), 8000);
  QVERIFY(w.NowPlayingText.empty());
  w.SetTempo(280);
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  p.composer.state.song.CellPath[6][1] = drums;
  // Writing into CellPath goes round the editor, so the change flag has to be raised by hand.
  p.composer.state.song.MapChanged = 1;
  w.sscPlayStop->click();
  QCOMPARE(w.InfoText(), std::string("Song Now Playing."));
  QCOMPARE(p.composer.play.Mix.MixFirst, int16_t(1));
  QVERIFY(platform::fs::Exists(p.composer.play.WorkFileC));
  // The pointer leaves the start frame's edge as the song plays.
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus == "playing" && w.PointerPosition > control.ColumnEdge(1) + 4, 8000);
  QCOMPARE(control.PointerShape, 'V');
  QCOMPARE(w.sscPlayStop->picture().toImage(), w.imgStop.toImage());
  w.sscPlayStop->click();
  QCOMPARE(w.InfoText(), std::string("Stopped Playing."));
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus.empty(), 3000);
  // Stopping keeps the merged range, so MixValid stays 1 until the cut below changes the map and
  // sets it to 0.
  QCOMPARE(p.composer.play.Mix.MixValid, int16_t(1));
  // The song map editor is wired in: cutting the cell changes the map and
  // makes the next Play merge again.
  w.SetCurrentCell(core::RowDrums, 1);
  w.mnuEditItem[0]->trigger();
  QVERIFY(p.composer.state.song.IsEmpty(core::RowDrums, 1));
  QCOMPARE(p.composer.state.song.MapChanged, 1);
  QCOMPARE(p.composer.play.Mix.MixValid, int16_t(0));
  // A palette preview plays to its end.
  QTest::mouseDClick(w.imgInst[0], Qt::LeftButton);
  QCOMPARE(w.PlayTarget, -1);
  QTRY_COMPARE_WITH_TIMEOUT(w.InfoText(), std::string("Finished Playing."), 15000);
  // Save after New: the untitled name in the current directory, no dialog.
  ui::SetFileDialogRunner([](QFileDialog&) { return false; });
  w.mnuFileItem[3]->trigger();
  const std::string saved = p.Path("untitle1.qvl");
  QVERIFY(platform::fs::Exists(saved));
  std::string text;
  QVERIFY(platform::fs::ReadFile(saved, text));
  QVERIFY(text.find("@ tempo  280") != std::string::npos);
  QVERIFY(!p.composer.files->IsChanged());
  // Save SMF: a Standard MIDI File, and the song takes its title.
  const std::string smf = p.Path("groove.mid");
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(smf));
    return true;
  });
  w.mnuFileItem[6]->trigger();
  ui::SetFileDialogRunner(nullptr);
  std::string midi;
  QVERIFY(platform::fs::ReadFile(smf, midi));
  // "MThd" opens the header of every Standard MIDI File. The song title checked next is the chosen
  // file name without its extension.
  QCOMPARE(midi.substr(0, 4), std::string("MThd"));
  QCOMPARE(p.composer.state.song.SongTitle, std::string("groove"));
  // Closing asks about a changed map, then deletes the work files and
  // writes the settings. (The export wrote the title, which counts as
  // saved.)
  p.composer.state.song.MapChanged = 1;
  // The files are seen here first, so that finding them gone after the close shows that closing
  // deleted them.
  QVERIFY(platform::fs::Exists(p.composer.play.WorkFileB));
  QVERIFY(platform::fs::Exists(p.composer.play.WorkFileC));
  std::vector<std::string> asked;
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    asked.push_back(r.text.toStdString());
    return core::kIdNo;
  });
  w.close();
  // Comparing the whole list also shows that closing asked exactly once.
  QCOMPARE(asked, std::vector<std::string>{"Song Map is changed.\nDo you want to save changes ?\n\nuntitle1.qvl"});
  QVERIFY(!w.isVisible());
  QVERIFY(!platform::fs::Exists(p.composer.play.WorkFileB));
  QVERIFY(!platform::fs::Exists(p.composer.play.WorkFileC));
  std::string ini;
  QVERIFY(platform::fs::ReadFile(p.Path("quavlet.ini"), ini));
  // The song plays at 280 by now, but the default stays 120: a song's tempo must not slip into the
  // settings. The "Window=" entry is not in the file that Program writes, so it shows that closing
  // wrote the settings.
  QVERIFY(ini.find("DefaultTempo=120") != std::string::npos);
  QVERIFY(ini.find("Window=") != std::string::npos);
}

void ComposerAppTest::realRepeatOfARangeRunsPassAfterPass() {
  // Timing only (QUAVLET_AUDIO=none), through the merge library, the
  // bridge and the sequencer.
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::PlaybackControl& control = *p.composer.playback;
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus.empty() && control.LastStatus.empty(), 8000);
  w.SetTempo(280);
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  for (int frame : {2, 3, 5}) p.composer.state.song.CellPath[6][frame] = drums;
  p.composer.state.song.MapChanged = 1;
  p.composer.state.settings.RepeatPlayFlag = 1;
  w.SetCurrentCell(1, 3);
  QTRY_COMPARE_WITH_TIMEOUT(control.StartFrame, 3, 2000);
  // Shift+click on the heading of frame 2: the range 2 to 3, and Play
  // starts at its first frame.
  auto heading = [&](int frame) { return w.grdSongMap->cellRect(0, frame).center(); };
  QTest::mouseClick(w.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(2));
  QCOMPARE(p.composer.state.range.RangeFirst, 2);
  QCOMPARE(p.composer.state.range.RangeLast, 3);
  QCOMPARE(w.CurrentColumn(), 2);
  QCOMPARE(w.InfoText(), std::string("Play Range: Frame 2 - 3"));
  QTRY_COMPARE_WITH_TIMEOUT(control.StartFrame, 2, 2000);
  w.sscPlayStop->click();
  QCOMPARE(control.Repeat.First, 2);
  QCOMPARE(control.Repeat.Last, 3);
  QVERIFY(control.Repeat.Passes > 2);
  // Where the sequencer is, pass by pass, until the third pass begins; the
  // mode never leaves "playing" between passes.
  std::vector<std::pair<int, int>> seen;
  std::vector<std::string> modes;
  bool columnMoved = false;
  const int mergedPasses = control.Repeat.Passes;
  const std::string bass = p.composer.library.SelectedPhrase[1];
  QVERIFY(!bass.empty());
  bool edited = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    core::Libraries& libs = p.composer.libs();
    std::string mode = core::GetPlayMode(p.composer.state, p.composer.play, libs);
    if (modes.empty() || modes.back() != mode) modes.push_back(mode);
    long q = core::GetPlayPosition(p.composer.state, p.composer.play, libs) - core::BarSteps;
    core::PassPlace at = core::PlaceInPasses(control.Repeat, q);
    if (seen.empty() || seen.back() != std::pair{at.pass, at.frame}) seen.emplace_back(at.pass, at.frame);
    // In the first pass's second frame the user moves the current column;
    // the seam brings it back to the range's first frame.
    if (!columnMoved && at.pass == 0 && at.frame == 3) {
      w.SetCurrentCell(1, 7);
      columnMoved = true;
    }
    // In the second pass a bass phrase goes into frame 3: the passes from
    // the third on are merged again and cued in, the play going on.
    if (!edited && at.pass == 1 && at.frame == 2) {
      p.composer.state.song.CellPath[5][3] = bass;
      edited = true;
    }
  });
  watch.start();
  QTRY_VERIFY_WITH_TIMEOUT(!seen.empty() && seen.back().first >= 2, 30000);
  watch.stop();
  const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}};
  std::vector<std::pair<int, int>> played(seen.begin(), seen.end());
  played.erase(played.begin(), std::find(played.begin(), played.end(), std::pair{0, 2}));  // the lead-in
  QCOMPARE(played, expected);
  QCOMPARE(modes, std::vector<std::string>{"playing"});
  QVERIFY(columnMoved);
  QVERIFY(edited);
  // The follow-on holds fewer passes than the first merge, from the third.
  QVERIFY(control.Repeat.Passes > 2);
  QVERIFY(control.Repeat.Passes < mergedPasses);
  QCOMPARE(p.composer.play.Repeat.Passes, control.Repeat.Passes);
  QCOMPARE(w.CurrentColumn(), 2);
  QCOMPARE(w.InfoText(), std::string("Song Now Playing."));
  w.sscPlayStop->click();
  QCOMPARE(w.InfoText(), std::string("Stopped Playing."));
  // Shift+click inside the range clears it.
  QTest::mouseClick(w.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(3));
  QVERIFY(!p.composer.state.range.IsSet());
  QCOMPARE(w.InfoText(), std::string("Play Range is cleared."));
  QVERIFY(w.grdSongMap->markedFirst() > w.grdSongMap->markedLast());

  // The range stays with the song through Save and Save As, and goes with
  // it when New puts another song in the window.
  QTest::mouseClick(w.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(3));
  QVERIFY(p.composer.state.range.IsSet());
  const std::string saved = p.Path("ranged.qvl");
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(saved));
    return true;
  });
  w.mnuFileItem[4]->trigger();  // Save As
  ui::SetFileDialogRunner(nullptr);
  QVERIFY(platform::fs::IsFile(saved));
  w.mnuFileItem[3]->setEnabled(true);
  p.composer.state.song.MapChanged = 1;
  w.mnuFileItem[3]->trigger();  // Save
  QVERIFY(p.composer.state.range.IsSet());
  QCOMPARE(p.composer.state.range.RangeLast, 3);
  std::vector<std::string> asked;
  AnswerEveryBox(asked, core::kIdNo);  // whatever New asks: do not save
  w.mnuFileItem[0]->trigger();  // New
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);
  QVERIFY(!p.composer.state.range.IsSet());
}

void ComposerAppTest::signalEndKeepsTheUnsavedSong() {
  Program p(1, "", "", true);
  const std::string data = p.Path("data home");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::PlaybackControl& control = *p.composer.playback;
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus.empty() && control.LastStatus.empty(), 8000);
  // A changed song, playing its frame.
  w.SetTempo(150);
  p.composer.state.song.CellPath[6][1] = p.composer.library.SelectedPhrase[0];
  p.composer.state.song.MapChanged = 1;
  w.sscPlayStop->click();
  QTRY_VERIFY_WITH_TIMEOUT(control.PlayStatus == "playing", 8000);
  QVERIFY(platform::fs::Exists(p.composer.play.WorkFileC));
  bool ended = false;
  QObject::connect(p.composer.files.get(), &ui::FileCommands::unloaded, [&] { ended = true; });
  p.prompts.clear();
  {
    composer::app::SignalEnd signalEnd([&](int) { p.composer.files->EndWithoutAsking(); });
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
  }
  // The application's quit then closes the window: nothing is asked.
  QVERIFY(w.close());
  // Nobody was asked; the work files are gone, the settings written, the
  // song kept with its tempo and its phrase.
  QVERIFY(p.prompts.empty());
  for (const std::string& file : p.composer.files->WorkFiles) QVERIFY2(!platform::fs::Exists(file), file.c_str());
  QVERIFY(platform::fs::ListDirectory(p.dir.path().toStdString(), "temp*.mid").empty());
  QVERIFY(platform::fs::ListDirectory(p.dir.path().toStdString(), "temp*.lock").empty());
  std::string ini;
  QVERIFY(platform::fs::ReadFile(p.Path("quavlet.ini"), ini));
  QVERIFY(ini.find("Window=") != std::string::npos);
  QCOMPARE(core::RecoveryFilePath(), data + "/quavlet/unsaved.qvl");
  std::string kept;
  QVERIFY(platform::fs::ReadFile(core::RecoveryFilePath(), kept));
  QVERIFY(kept.find("@ tempo  150") != std::string::npos);
  QVERIFY(kept.find(core::FileNamePart(p.composer.library.SelectedPhrase[0])) != std::string::npos);
  // The song itself still counts as unsaved.
  QVERIFY(p.composer.files->IsChanged());
  ::unsetenv("XDG_DATA_HOME");
}

void ComposerAppTest::keptSongIsOfferedAtTheNextStart_data() {
  QTest::addColumn<int>("country");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("question");
  // A copy without the name of a document is an untitled song's.
  const QString english = QStringLiteral(
      "An untitled song was not saved when Quavlet closed and has been kept. Open it?\nNo discards the kept copy.");
  QTest::newRow("yes") << 1 << int(core::kIdYes) << english;
  QTest::newRow("no") << 1 << int(core::kIdNo) << english;
  QTest::newRow("japanese yes") << 81 << int(core::kIdYes)
                                << QString::fromUtf8("無題のソングが保存されずに終了したため、保管してあります。開きますか？\n"
                                                     "［いいえ］を選ぶと、保管したソングは削除されます。");
}

void ComposerAppTest::keptSongIsOfferedAtTheNextStart() {
  QFETCH(int, country);
  QFETCH(int, answer);
  QFETCH(QString, question);
  Program p(country, "", "", true);
  const std::string data = p.Path("data");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string drums = core::JoinPath(BinDir(), "phrases/drrock1.mid");
  QVERIFY(platform::fs::IsFile(drums));
  platform::fs::MakeDirectories(data + "/quavlet", platform::fs::Target::kAsGiven);
  platform::fs::WriteFile(core::RecoveryFilePath(), "@ title \"Kept\"\n@ tempo  140\n#  9  0 \"" + drums + "\"\n");
  std::vector<std::string> asked;
  AnswerEveryBox(asked, answer);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  QCOMPARE(asked, std::vector<std::string>{"Quavlet|" + question.toStdString()});
  QVERIFY(!platform::fs::Exists(core::RecoveryFilePath()));
  const QString untitled = QString::fromStdString("Quavlet : " + p.composer.files->FirstFreeUntitledName());
  QCOMPARE(w.windowTitle(), untitled);
  if (answer == core::kIdYes) {
    QCOMPARE(p.composer.state.song.CellPath[core::RowDrums][1], drums);
    QCOMPARE(p.composer.state.song.SongTitle, std::string("Kept"));
    QCOMPARE(w.Tempo(), 140);
    QVERIFY(p.composer.files->IsChanged());
  } else {
    QVERIFY(p.composer.state.song.IsEmpty(core::RowDrums, 1));
    QVERIFY(!p.composer.files->IsChanged());
  }
  // A start with a document on the command line does not ask.
  platform::fs::WriteFile(core::RecoveryFilePath(), "@ tempo  100\n");
  Program q(country, "", "", true);
  std::vector<std::string> askedAgain;
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    askedAgain.push_back(r.text.toStdString());
    return int(core::kIdNo);
  });
  const std::string document = q.Path("mine.qvl");
  platform::fs::WriteFile(document, "@ tempo  110\n#  9  0 \"" + drums + "\"\n");
  q.Start(document);
  QVERIFY2(askedAgain.empty(), askedAgain.empty() ? "" : askedAgain[0].c_str());
  QCOMPARE(q.composer.window->Tempo(), 110);
  QVERIFY(platform::fs::Exists(core::RecoveryFilePath()));
  ::unsetenv("XDG_DATA_HOME");
}

void ComposerAppTest::killedSongComesBackUnderItsName_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("yes") << int(core::kIdYes);
  QTest::newRow("no") << int(core::kIdNo);
}

// A document opened, changed and ended by SIGTERM: the next start names it
// in its question; Yes brings it back under its name, changed, and Save
// writes it there; No leaves the document as it was saved.
void ComposerAppTest::killedSongComesBackUnderItsName() {
  QFETCH(int, answer);
  Program p(1, "", "", true);
  const std::string data = p.Path("data home");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string drums = core::JoinPath(BinDir(), "phrases/drrock1.mid");
  const std::string document = p.Path("My \"live\" take.qvl");
  const std::string saved = "@ tempo  110\r\n#  9  0 \"" + drums + "\"\r\n";
  platform::fs::WriteFile(document, saved);
  p.Start(document);
  ui::FrmMain& w = *p.composer.window;
  QCOMPARE(p.composer.files->CurrentFile, document);
  p.composer.editState.CellClip = ui::CellContent{drums, core::CatDrums, w.InstIcon(core::CatDrums)};
  w.SetCurrentCell(core::RowDrums, 2);
  w.mnuEditItem[2]->trigger();  // Paste
  QVERIFY(p.composer.files->IsChanged());
  bool ended = false;
  QObject::connect(p.composer.files.get(), &ui::FileCommands::unloaded, [&] { ended = true; });
  {
    composer::app::SignalEnd signalEnd([&](int) { p.composer.files->EndWithoutAsking(); });
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
  }
  QVERIFY(w.close());
  QCOMPARE(core::RecoveryCopyDocument(), document);
  QCOMPARE(platform::fs::ReadFileOrThrow(document), saved);

  Program q(1, "", "", true);
  std::vector<std::string> asked;
  AnswerEveryBox(asked, answer);
  q.Start();
  ui::FrmMain& v = *q.composer.window;
  ui::FileCommands& files = *q.composer.files;
  QCOMPARE(asked, std::vector<std::string>{"Quavlet|The song " + document +
                                           " was not saved when Quavlet closed and has been kept. Open it?\n"
                                           "No discards the kept copy."});
  QVERIFY(!platform::fs::Exists(core::RecoveryFilePath()));
  if (answer == core::kIdNo) {
    QCOMPARE(files.CurrentFile, files.FirstFreeUntitledName());
    QVERIFY(q.composer.state.song.IsEmpty(core::RowDrums, 1));
    QVERIFY(!files.IsChanged());
    QCOMPARE(platform::fs::ReadFileOrThrow(document), saved);
    ::unsetenv("XDG_DATA_HOME");
    return;
  }
  QCOMPARE(files.CurrentFile, document);
  QCOMPARE(v.windowTitle(), QString::fromStdString("Quavlet : " + document));
  QVERIFY(files.IsChanged());
  QCOMPARE(v.Tempo(), 110);
  QCOMPARE(q.composer.state.song.CellPath[core::RowDrums][1], drums);
  QCOMPARE(q.composer.state.song.CellPath[core::RowDrums][2], drums);
  // Save writes the document it came from, asking first as Save does.
  asked.clear();
  v.mnuFileItem[3]->trigger();
  QCOMPARE(asked.size(), std::size_t{1});
  QVERIFY(asked[0].find("Do you want to overwrite this file ?") != std::string::npos);
  QVERIFY(!files.IsChanged());
  std::string written = platform::fs::ReadFileOrThrow(document);
  QVERIFY(written.find("#  9  64 ") != std::string::npos);
  QVERIFY(written.find("@ document") == std::string::npos);
  ::unsetenv("XDG_DATA_HOME");
}

// The edit history as the program wires it: a save keeps it and marks the
// saved state, New clears it; Save Audio renders through the real core.
void ComposerAppTest::realUndoAcrossSaveAndNewAndSaveAudio() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  QTRY_VERIFY_WITH_TIMEOUT(p.composer.playback->PlayStatus.empty(), 8000);
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  p.composer.editState.CellClip = ui::CellContent{drums, core::CatDrums, w.InstIcon(core::CatDrums)};
  w.SetCurrentCell(core::RowDrums, 1);
  w.mnuEditItem[2]->trigger();  // Paste
  QCOMPARE(p.composer.state.song.CellPath[core::RowDrums][1], drums);
  QVERIFY(w.mnuEditUndo->isEnabled());
  ui::SetFileDialogRunner([](QFileDialog&) { return false; });
  w.mnuFileItem[3]->trigger();  // Save, under the untitled name
  QVERIFY(!files.IsChanged());
  QVERIFY(w.mnuEditUndo->isEnabled());  // the history outlives a save
  w.mnuEditUndo->trigger();
  QVERIFY(p.composer.state.song.IsEmpty(core::RowDrums, 1));
  QVERIFY(files.IsChanged());
  QCOMPARE(files.SavePromptText(), std::string("Song Map is changed.\nDo you want to save changes ?\n\nuntitle1.qvl"));
  w.mnuEditRedo->trigger();
  QVERIFY(!files.IsChanged());  // back at the saved map

  // Save Audio: the dialog's choice rendered by the core, the window's
  // progress dialog meanwhile.
  const std::string wav = p.Path("Drum Take #1.wav");
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(wav));
    return true;
  });
  bool progressShown = false;
  ui::AudioProgressDialog::SetWatcher([&](QProgressDialog& d) { progressShown = progressShown || d.isVisible(); });
  EnterInNextPassesDialog();
  w.mnuFileSaveAudio->trigger();
  ui::AudioProgressDialog::SetWatcher(nullptr);
  ui::SetFileDialogRunner(nullptr);
  QVERIFY(progressShown);
  std::string bytes;
  QVERIFY(platform::fs::ReadFile(wav, bytes));
  QCOMPARE(bytes.substr(0, 4), std::string("RIFF"));
  QVERIFY(bytes.size() > 44 + 44100 * 4);  // at least a second of sound
  QVERIFY(!files.IsChanged());  // rendering is no save and no edit
  QCOMPARE(p.composer.state.settings.AudioPath, p.dir.path().toStdString());

  // New: a fresh history.
  files.New();
  QVERIFY(!w.mnuEditUndo->isEnabled());
  QVERIFY(!w.mnuEditRedo->isEnabled());
  QVERIFY(!p.composer.state.history.CanUndo());
}

// Save As through the file dialog is the same song under a new name: the
// steps stay, and the map just saved is the one that counts as unchanged.
void ComposerAppTest::saveAsKeepsTheHistory() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  p.composer.editState.CellClip = ui::CellContent{drums, core::CatDrums, w.InstIcon(core::CatDrums)};
  for (int frame : {1, 2}) {
    w.SetCurrentCell(core::RowDrums, frame);
    w.mnuEditItem[2]->trigger();  // Paste
  }
  QCOMPARE(p.composer.state.history.UndoCount(), std::size_t{2});
  const std::string name = p.Path("Second Take.qvl");
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(name));
    return true;
  });
  w.mnuFileItem[4]->trigger();  // Save As
  ui::SetFileDialogRunner(nullptr);
  QVERIFY(platform::fs::IsFile(name));
  QCOMPARE(files.CurrentFile, name);
  QVERIFY(!files.IsChanged());
  QCOMPARE(p.composer.state.history.UndoCount(), std::size_t{2});
  QVERIFY(w.mnuEditUndo->isEnabled());
  w.mnuEditUndo->trigger();
  QVERIFY(p.composer.state.song.IsEmpty(core::RowDrums, 2));
  QVERIFY(files.IsChanged());
  w.mnuEditRedo->trigger();
  QVERIFY(!files.IsChanged());  // back at the map saved under the new name
  w.mnuEditUndo->trigger();
  w.mnuEditUndo->trigger();
  QVERIFY(p.composer.state.song.IsEmpty(core::RowDrums, 1));
  QVERIFY(!w.mnuEditUndo->isEnabled());
}

void ComposerAppTest::failedSavesKeepTheDocument() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  std::vector<std::string> shown;
  // The save prompt is answered Yes, every error box OK.
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    shown.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
    return r.caption == QStringLiteral("Quavlet") ? core::kIdYes : core::kIdOk;
  });
  auto dialogAnswers = [](const std::string& name) {
    ui::SetFileDialogRunner([name](QFileDialog& d) {
      d.selectFile(QString::fromStdString(name));
      return true;
    });
  };
  // Save As into a folder that is not there: error 76, and the document
  // keeps its name, caption and (empty) title.
  p.composer.state.song.CellPath[core::RowDrums][1] = drums;
  p.composer.state.song.MapChanged = 1;
  dialogAnswers(p.Path("no such folder/song.qvl"));
  w.mnuFileItem[4]->trigger();
  QCOMPARE(shown.size(), size_t(1));
  QVERIFY(shown[0].rfind("Quavlet:SaveFile|", 0) == 0);
  QVERIFY(shown[0].find("(76)") != std::string::npos);
  QCOMPARE(files.CurrentFile, std::string("untitle1.qvl"));
  QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet : untitle1.qvl"));
  QCOMPARE(p.composer.state.song.SongTitle, std::string());
  QVERIFY(files.IsChanged());

  // A document whose folder goes away: the prompt's save fails, so New,
  // Open and Exit all stop there, the changes still in the window.
  const std::string folder = p.Path("Songs #1 @ 曲");
  QVERIFY(platform::fs::MakeDirectories(folder, platform::fs::Target::kAsGiven));
  const std::string doc = folder + "/Song.qvl";
  dialogAnswers(doc);
  w.mnuFileItem[4]->trigger();
  QVERIFY(platform::fs::IsFile(doc));
  QCOMPARE(files.CurrentFile, doc);
  QVERIFY(!files.IsChanged());
  QVERIFY(QDir(QString::fromStdString(folder)).removeRecursively());
  p.composer.state.song.CellPath[1][2] = drums;
  p.composer.state.song.MapChanged = 1;
  const std::string other = p.Path("other.qvl");
  QVERIFY(platform::fs::WriteFile(other, "@ tempo  90\r\n\r\n"));
  int dialogs = 0;
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    ++dialogs;
    d.selectFile(QString::fromStdString(other));
    return true;
  });
  for (int command : {0, 1, 8}) {
    shown.clear();
    w.mnuFileItem[command]->trigger();
    QCOMPARE(shown.size(), size_t(2));  // the prompt, then the error
    QVERIFY(shown[0].rfind("Quavlet|Song Map is changed.", 0) == 0);
    QVERIFY(shown[1].rfind("Quavlet:SaveFile|", 0) == 0);
    QVERIFY(w.isVisible());
    QCOMPARE(files.CurrentFile, doc);
    QCOMPARE(w.windowTitle(), QString::fromStdString("Quavlet : " + doc));
    QCOMPARE(p.composer.state.song.CellPath[1][2], drums);
    QCOMPARE(p.composer.state.song.MapChanged, 1);
  }
  QCOMPARE(dialogs, 0);  // Open stopped before its dialog
  // With the folder back, the prompt's save goes through and Exit closes.
  QVERIFY(platform::fs::MakeDirectories(folder, platform::fs::Target::kAsGiven));
  shown.clear();
  w.close();
  QVERIFY(!w.isVisible());
  QCOMPARE(shown.size(), size_t(1));
  std::string text;
  QVERIFY(platform::fs::ReadFile(doc, text));
  QVERIFY(text.find("#  2  64 ") != std::string::npos);
  ui::SetFileDialogRunner(nullptr);
}

void ComposerAppTest::nonDocumentIsRefused() {
  Program p(1, "", "", true);
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  const std::string drums = p.composer.library.SelectedPhrase[0];
  p.composer.state.song.CellPath[core::RowDrums][3] = drums;
  p.composer.state.song.MapChanged = 1;
  w.SetTempo(150);
  std::vector<std::string> shown;
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    shown.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
    // No lets Open go on without saving, so the refusal has to come from reading the file and not
    // from the prompt.
    return r.caption == QStringLiteral("Quavlet") ? core::kIdNo : core::kIdOk;
  });
  // A Standard MIDI File named like a document.
  const std::string midi = p.Path("groove.qvl");
  QVERIFY(platform::fs::CopyFile(BinDir() + "/kt_reset.mid", midi));
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(midi));
    return true;
  });
  w.mnuFileItem[1]->trigger();
  ui::SetFileDialogRunner(nullptr);
  QCOMPARE(shown.size(), size_t(2));  // the save prompt (No), then the refusal
  QCOMPARE(shown[1], "Quavlet:OpenFile|This is not a Quavlet song file.(" + midi + ")");
  QCOMPARE(files.CurrentFile, std::string("untitle1.qvl"));
  QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet : untitle1.qvl"));
  QCOMPARE(p.composer.state.song.CellPath[core::RowDrums][3], drums);
  QCOMPARE(w.Tempo(), 150);
  QVERIFY(files.IsChanged());
  std::string bytes;
  QVERIFY(platform::fs::ReadFile(midi, bytes));
  // The refused file must be left as it was and not be written over with the song.
  QCOMPARE(bytes.substr(0, 4), std::string("MThd"));
  // With the flag down and the tempo back at SavedTempo, the song counts as unchanged when the
  // window is taken down.
  p.composer.state.song.MapChanged = 0;
  w.SetTempo(w.SavedTempo);
}

void ComposerAppTest::everyWriteMakesTheNameAsGiven_data() {
  // A file of the name the write asks for, and one whose name differs
  // from it in case only, which is there before.
  QTest::addColumn<QString>("write");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("other");
  QTest::newRow("Save of an untitled song") << "save" << "untitle1.qvl" << "UNTITLE1.QVL";
  QTest::newRow("Save As") << "save as" << "Song.QVL" << "song.qvl";
  QTest::newRow("Save SMF") << "save smf" << "out/SONG.MID" << "out/song.mid";
  QTest::newRow("Save Audio") << "save audio" << "Take.wav" << "take.wav";
  QTest::newRow("--export-smf") << "--export-smf" << "out/SONG.MID" << "out/song.mid";
  QTest::newRow("--export-wav") << "--export-wav" << "out/Take.wav" << "out/TAKE.WAV";
  QTest::newRow("work files") << "play" << "temp000B.mid" << "TEMP000B.MID";
}

void ComposerAppTest::everyWriteMakesTheNameAsGiven() {
  QFETCH(QString, write);
  QFETCH(QString, name);
  QFETCH(QString, other);
  Program p(1, "", "", true);
  const std::string target = p.Path(name.toUtf8().constData());
  const std::string before = p.Path(other.toUtf8().constData());
  const std::string decoy = "not the composer's: " + other.toStdString() + "\n";
  QVERIFY(platform::fs::MakeDirectories(platform::fs::FolderOf(before), platform::fs::Target::kAsGiven));
  QVERIFY(platform::fs::WriteFile(before, decoy));
  // The other work files are taken in the same case, so that the first
  // name free in every case would be another one.
  if (write == "play")
    for (const char* kept : {"TEMP000A.MID", "TEMP000C.MID"}) QVERIFY(platform::fs::WriteFile(p.Path(kept), decoy));
  std::vector<std::string> asked;
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    asked.push_back(r.text.toStdString());
    return core::kIdYes;
  });
  p.Start();
  ui::FrmMain& w = *p.composer.window;
  QTRY_VERIFY_WITH_TIMEOUT(p.composer.playback->PlayStatus.empty(), 8000);
  const std::string drums = p.composer.library.SelectedPhrase[0];
  QVERIFY(!drums.empty());
  p.composer.state.song.CellPath[core::RowDrums][1] = drums;
  p.composer.state.song.CellCategory[core::RowDrums][1] = core::CatDrums;
  p.composer.state.song.MapChanged = 1;
  std::string chosen = target;
  ui::SetFileDialogRunner([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(chosen));
    return true;
  });
  if (write == "save") {
    QCOMPARE(p.composer.files->CurrentFile, name.toStdString());
    w.mnuFileItem[3]->trigger();
  } else if (write == "save as") {
    w.mnuFileItem[4]->trigger();
  } else if (write == "save smf") {
    w.mnuFileItem[6]->trigger();
  } else if (write == "save audio") {
    EnterInNextPassesDialog();  // one pass, as offered
    w.mnuFileSaveAudio->trigger();
  } else if (write == "play") {
    QCOMPARE(p.composer.play.WorkFileB, target);
    w.sscPlayStop->click();
    QTRY_VERIFY_WITH_TIMEOUT(p.composer.playback->PlayStatus == "playing", 8000);
    w.sscPlayStop->click();
  } else {
    // The command line exports a document saved here first.
    const std::string document = chosen = p.Path("doc.qvl");
    w.mnuFileItem[4]->trigger();
    QVERIFY(platform::fs::IsFile(document));
    std::string option = write.toStdString(), out = target;
    char a0[] = "quavlet1";
    char* argv[] = {a0, option.data(), const_cast<char*>(document.c_str()), out.data()};
    std::ostringstream said, complained;
    core::CommandLineEnvironment env{p.dir.path().toStdString(), BinDir(), &said, &complained};
    bool handled = false;
    QCOMPARE(core::RunCommandLineExport(4, argv, handled, env), 0);
    QVERIFY(handled);
  }
  ui::SetFileDialogRunner(nullptr);
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);
  // The new file is there under its own name, the other one as it was,
  // and nobody was asked about replacing a file.
  QVERIFY2(platform::fs::ExistsAsGiven(target), target.c_str());
  std::string bytes;
  QVERIFY(platform::fs::ReadFile(target, bytes));
  QVERIFY(!bytes.empty() && bytes != decoy);
  std::string left;
  QVERIFY(platform::fs::ReadFile(before, left));
  QCOMPARE(left, decoy);
  for (const std::string& text : asked) QVERIFY2(text.find("overwrite") == std::string::npos, text.c_str());
  p.composer.state.song.MapChanged = 0;
  p.composer.state.song.SavedTitle = p.composer.state.song.SongTitle;
  w.SetTempo(w.SavedTempo);
}

void ComposerAppTest::documentOpenedUnderAnotherCaseSavesToItsFile() {
  Program p(1, "", "", true);
  const std::string onDisk = p.Path("song.qvl");
  QVERIFY(platform::fs::WriteFile(onDisk, "@ tempo  90\r\n\r\n"));
  p.Start("SONG.QVL");
  ui::FrmMain& w = *p.composer.window;
  ui::FileCommands& files = *p.composer.files;
  QCOMPARE(files.CurrentFile, std::string("song.qvl"));
  QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet : song.qvl"));
  QCOMPARE(w.Tempo(), 90);
  w.SetTempo(150);
  std::vector<std::string> asked;
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    asked.push_back(r.text.toStdString());
    return core::kIdYes;
  });
  w.mnuFileItem[3]->trigger();  // Save
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);
  QVERIFY(!files.IsChanged());
  std::string text;
  QVERIFY(platform::fs::ReadFile(onDisk, text));
  QVERIFY(text.find("@ tempo  150") != std::string::npos);
  QVERIFY(!platform::fs::ExistsAsGiven(p.Path("SONG.QVL")));
  QCOMPARE(QDir(p.dir.path()).entryList({QStringLiteral("*.qvl"), QStringLiteral("*.QVL")}, QDir::Files),
           QStringList{QStringLiteral("song.qvl")});
  // Save asks before it replaces a file: the one on disk, by its name.
  QCOMPARE(asked, std::vector<std::string>{"Do you want to overwrite this file ?\n\nsong.qvl"});
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Tests close main windows and go on, and closing the last window would otherwise ask the
  // application to quit.
  app.setQuitOnLastWindowClosed(false);
  InitQuavletPictures();
  platform::widgets::ApplyClassicLook(app);
  ComposerAppTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "composer_app_test.moc"
