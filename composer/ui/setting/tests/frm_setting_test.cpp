#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "composer/core/common/texts.h"
#include "composer/ui/setting/frm_setting.h"
#include "platform/widgets/classic_look.h"

using composer::ui::FrmSetting;
namespace core = composer::core;

namespace {

// Runs `act` on the dialog once it is showing, then returns what Edit said.
bool EditWith(FrmSetting& dialog, core::Settings& settings, core::Texts& texts,
              std::function<void()> act) {
  QTimer::singleShot(0, &dialog, [&] {
    QTRY_VERIFY(dialog.isVisible());
    act();
  });
  return dialog.Edit(settings, texts);
}

// Waits until the model has read no directory for a while: the rows of
// "/" and the other parents arrive from a background thread, and each
// arrival may scroll the list.
void WaitUntilModelIsQuiet(QFileSystemModel* model) {
  QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
  QElapsedTimer total;
  total.start();
  do {
    loaded.clear();
    QTest::qWait(300);
  } while (!loaded.isEmpty() && total.elapsed() < 10000);
}

core::Texts EnglishTexts() {
  core::Texts texts;
  texts.TxtDefaultTempo = "Default Tempo :";
  return texts;
}

}  // namespace

class FrmSettingTest : public QObject {
  Q_OBJECT
 private slots:
  void fillsFromTheSettings();
  void okStoresTheValues();
  void cancelKeepsTheDatabaseDirectory();
  void enterInAnyControlActsAsOk();
  void relativeDataPathShowsFullPath();
  void directoryListOpensAtTheDatabase();
  void japaneseCaptions();
  void tempoKeysGoWithTheArrows();
  void opensAsNewEachTime();
  void listsTheShippedSetsFirst_data();
  void listsTheShippedSetsFirst();
  void choosingASetShowsItsFolderAndBringsItsTempo();
  void opensAtTheSetTheDatabaseIs_data();
  void opensAtTheSetTheDatabaseIs();
};

namespace {

// A program directory with three phrase sets and a folder that is none.
struct ProgramWithSets {
  QTemporaryDir dir;
  ProgramWithSets() {
    struct Set {
      const char* folder;
      const char* names;
    };
    const Set sets[] = {
        {"phrases", "[Set]\nName=Pop\nNameJa=ポップ\nTempo=120\n"},
        {"night", "[Set]\nName=Night\nNameJa=夜\nTempo=90\n"},
        {"bright", "[Set]\nName=Bright\nNameJa=明るい\nTempo=150\n"},
    };
    for (const Set& set : sets) {
      QDir(dir.path()).mkdir(QString::fromLatin1(set.folder));
      QFile f(dir.path() + "/" + set.folder + "/set.ini");
      if (f.open(QIODevice::WriteOnly)) f.write(set.names);
    }
    QDir(dir.path()).mkdir(QStringLiteral("qvldata"));
  }
  QString Folder(const char* name) const { return dir.path() + "/" + name; }
  core::Settings Settings(const std::string& dataPath) const {
    core::Settings s;
    s.ProgramDirectory = dir.path().toStdString();
    s.HomePath = s.ProgramDirectory;
    s.DataPath = dataPath;
    s.DefaultTempo = 100;
    return s;
  }
};

QStringList DriveTexts(const FrmSetting& dialog) {
  QStringList texts;
  for (int i = 0; i < dialog.drvData->count(); ++i) texts << dialog.drvData->itemText(i);
  return texts;
}

}  // namespace

// The drive list names the shipped sets in the active language, in the
// order of their folders, before the places it always lists.
void FrmSettingTest::listsTheShippedSetsFirst_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("english") << false << QStringList{"Bright", "Night", "Pop"};
  QTest::newRow("japanese") << true << QStringList{QString::fromUtf8("明るい"), QString::fromUtf8("夜"),
                                                   QString::fromUtf8("ポップ")};
}

void FrmSettingTest::listsTheShippedSetsFirst() {
  QFETCH(bool, japanese);
  QFETCH(QStringList, names);
  ProgramWithSets program;
  FrmSetting dialog;
  core::Texts texts = EnglishTexts();
  if (japanese) texts.language = core::Language::Japanese;
  dialog.Fill(program.Settings("phrases"), texts);
  QCOMPARE(DriveTexts(dialog), (names + QStringList{QStringLiteral("/"), QDir::homePath()}));
  // Without sets beside the program only the places are listed.
  core::Settings bare = program.Settings("phrases");
  bare.ProgramDirectory = program.Folder("qvldata").toStdString();
  dialog.Fill(bare, texts);
  QCOMPARE(DriveTexts(dialog), (QStringList{QStringLiteral("/"), QDir::homePath()}));
  QCOMPARE(dialog.drvData->currentIndex(), 0);
}

// Choosing a set shows its folder, current in the directory list, and its
// path, and moves the default tempo to the set's; OK stores both.
void FrmSettingTest::choosingASetShowsItsFolderAndBringsItsTempo() {
  ProgramWithSets program;
  FrmSetting dialog;
  core::Texts texts = EnglishTexts();
  core::Settings s = program.Settings("/tmp");
  dialog.Fill(s, texts);
  QCOMPARE(dialog.drvData->currentText(), QStringLiteral("/"));
  auto* model = static_cast<QFileSystemModel*>(dialog.dirData->model());
  struct Pick {
    const char* name;
    const char* folder;
    int tempo;
  };
  for (const Pick& pick : {Pick{"Night", "night", 90}, Pick{"Bright", "bright", 150}, Pick{"Pop", "phrases", 120}}) {
    dialog.drvData->setCurrentIndex(dialog.drvData->findText(QString::fromLatin1(pick.name)));
    QCOMPARE(dialog.lblDataPath->text(), program.Folder(pick.folder));
    QCOMPARE(dialog.hsbDefaultTempo->value(), pick.tempo);
    QVERIFY(dialog.lblCaption[1]->text().endsWith(QStringLiteral(" %1").arg(pick.tempo)));
    QCOMPARE(model->filePath(dialog.dirData->currentIndex()), program.Folder(pick.folder));
  }
  // A place again: the list opens there, the chosen path and tempo stay.
  dialog.drvData->setCurrentIndex(dialog.drvData->findText(QDir::homePath()));
  QCOMPARE(dialog.dirData->rootIndex(), model->index(QDir::homePath()));
  QCOMPARE(dialog.lblDataPath->text(), program.Folder("phrases"));
  QCOMPARE(dialog.hsbDefaultTempo->value(), 120);
  // OK after choosing the night set.
  const bool changed = EditWith(dialog, s, texts, [&] {
    dialog.drvData->setCurrentIndex(dialog.drvData->findText(QStringLiteral("Night")));
    dialog.cmdOK->click();
  });
  QVERIFY(changed);
  QCOMPARE(QString::fromStdString(s.DataPath), program.Folder("night"));
  QCOMPARE(s.DefaultTempo, int16_t(90));
}

// On opening, the drive list shows the set whose folder the database
// directory is, however it is written, and leaves the tempo as set.
void FrmSettingTest::opensAtTheSetTheDatabaseIs_data() {
  QTest::addColumn<QString>("dataPath");
  QTest::addColumn<QString>("drive");
  QTest::newRow("relative") << "phrases" << "Pop";
  QTest::newRow("absolute") << "{}/bright" << "Bright";
  QTest::newRow("other case, trailing slash") << "{}/NIGHT/" << "Night";
  QTest::newRow("no set") << "{}/qvldata" << "/";
  QTest::newRow("missing relative") << "missing" << "/";
}

void FrmSettingTest::opensAtTheSetTheDatabaseIs() {
  QFETCH(QString, dataPath);
  QFETCH(QString, drive);
  ProgramWithSets program;
  FrmSetting dialog;
  core::Texts texts = EnglishTexts();
  // A set chosen before must not carry over into the next showing.
  dialog.Fill(program.Settings("phrases"), texts);
  dialog.drvData->setCurrentIndex(dialog.drvData->findText(QStringLiteral("Bright")));
  const core::Settings s = program.Settings(dataPath.replace(QStringLiteral("{}"), program.dir.path()).toStdString());
  dialog.Fill(s, texts);
  QCOMPARE(dialog.drvData->currentText(), drive);
  QCOMPARE(dialog.hsbDefaultTempo->value(), 100);
  if (drive != QStringLiteral("/")) {
    auto* model = static_cast<QFileSystemModel*>(dialog.dirData->model());
    QCOMPARE(dialog.dirData->rootIndex(), model->index(QStringLiteral("/")));
  }
}

void FrmSettingTest::fillsFromTheSettings() {
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = "/tmp";
  s.DefaultTempo = 96;
  s.TPQN = 120;
  s.RepeatPlayFlag = 1;
  s.SaveDatFlag = 0;
  core::Texts texts = EnglishTexts();
  dialog.Fill(s, texts);
  QCOMPARE(dialog.lblDataPath->text(), QStringLiteral("/tmp"));
  QCOMPARE(dialog.hsbDefaultTempo->value(), 96);
  QCOMPARE(dialog.lblCaption[1]->text(), QStringLiteral("Default Tempo : 96"));
  QVERIFY(dialog.optTPQN[2]->isChecked());
  QCOMPARE(dialog.optTPQN[2]->text(), QStringLiteral("120"));
  QVERIFY(dialog.chkRepeatPlay->isChecked());
  QVERIFY(!dialog.chkSaveDat->isChecked());
  dialog.hsbDefaultTempo->setValue(150);
  QCOMPARE(dialog.lblCaption[1]->text(), QStringLiteral("Default Tempo : 150"));
  QCOMPARE(dialog.cmdOK->geometry(), QRect(444, 16, 73, 33));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(dialog.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/settings-dialog.png")));
}

void FrmSettingTest::okStoresTheValues() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("phrases")));
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = dir.path().toStdString();
  s.TPQN = 480;
  core::Texts texts = EnglishTexts();
  QString chosen = dir.path() + QStringLiteral("/phrases");
  bool changed = EditWith(dialog, s, texts, [&] {
    dialog.optTPQN[0]->click();
    dialog.hsbDefaultTempo->setValue(100);
    dialog.chkRepeatPlay->setChecked(true);
    dialog.lblDataPath->setText(chosen);  // as a click on the directory does
    dialog.cmdOK->click();
  });
  QVERIFY(changed);
  QCOMPARE(s.TPQN, int16_t{48});
  QCOMPARE(s.DefaultTempo, int16_t{100});
  QCOMPARE(s.RepeatPlayFlag, int16_t{1});
  QCOMPARE(s.DataPath, chosen.toStdString());  // as chosen, case and all
}

void FrmSettingTest::cancelKeepsTheDatabaseDirectory() {
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = "/tmp";
  s.TPQN = 480;
  core::Texts texts = EnglishTexts();
  bool changed = EditWith(dialog, s, texts, [&] {
    dialog.lblDataPath->setText(QStringLiteral("/usr"));
    dialog.optTPQN[1]->click();
    QTest::keyClick(dialog.dirData, Qt::Key_Escape);
  });
  QVERIFY(!changed);
  QCOMPARE(s.DataPath, std::string("/tmp"));
  QCOMPARE(s.TPQN, int16_t{480});
}

void FrmSettingTest::enterInAnyControlActsAsOk() {
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = "/tmp";
  s.SaveDatFlag = 1;
  core::Texts texts = EnglishTexts();
  EditWith(dialog, s, texts, [&] {
    dialog.chkSaveDat->setChecked(false);
    QTest::keyClick(dialog.chkSaveDat, Qt::Key_Return);
  });
  QCOMPARE(s.SaveDatFlag, int16_t{0});
  QVERIFY(!dialog.isVisible());
}

void FrmSettingTest::relativeDataPathShowsFullPath() {
  QTemporaryDir home;
  QVERIFY(QDir(home.path()).mkdir(QStringLiteral("phrase")));
  FrmSetting dialog;
  core::Settings s;
  s.HomePath = home.path().toStdString();
  s.DataPath = "phrase";
  core::Texts texts = EnglishTexts();
  dialog.Fill(s, texts);
  QCOMPARE(dialog.lblDataPath->text(), home.path() + QStringLiteral("/phrase"));
  s.DataPath = "missing";
  dialog.Fill(s, texts);
  QCOMPARE(dialog.lblDataPath->text(), QStringLiteral("missing"));
}

// The directory list opens at the database directory: its parents are
// expanded and its entry is scrolled into view, unselected.
void FrmSettingTest::directoryListOpensAtTheDatabase() {
  QTemporaryDir home;
  // Forty directories sort before the database's parent, so the list must
  // scroll to show it.
  for (int i = 0; i < 40; ++i) QVERIFY(QDir(home.path()).mkdir(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
  QString deep = home.path() + QStringLiteral("/z/phrases");
  QVERIFY(QDir().mkpath(deep));
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = deep.toStdString();
  core::Texts texts = EnglishTexts();
  dialog.Fill(s, texts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* model = static_cast<QFileSystemModel*>(dialog.dirData->model());
  QTRY_VERIFY(dialog.dirData->isExpanded(model->index(home.path())));
  QTRY_COMPARE(model->rowCount(model->index(home.path())), 41);
  QModelIndex target = model->index(deep);
  QTRY_VERIFY(dialog.dirData->viewport()->rect().contains(dialog.dirData->visualRect(target)));
  QVERIFY(!dialog.dirData->selectionModel()->isSelected(target));
  // The model reads "/" and the other parents in the background: rows that
  // arrive later must not leave the list scrolled away from the directory.
  WaitUntilModelIsQuiet(model);
  dialog.dirData->scrollToTop();
  QVERIFY(!dialog.dirData->viewport()->rect().contains(dialog.dirData->visualRect(target)));
  QVERIFY(QMetaObject::invokeMethod(model, "directoryLoaded", Q_ARG(QString, QStringLiteral("/"))));
  QTRY_VERIFY(dialog.dirData->viewport()->rect().contains(dialog.dirData->visualRect(target)));
  // Once the user has clicked a directory, the list stays where it is.
  QTest::mouseClick(dialog.dirData->viewport(), Qt::LeftButton, {}, dialog.dirData->visualRect(target).center());
  QCOMPARE(dialog.lblDataPath->text(), deep);
  QTest::qWait(QApplication::doubleClickInterval() + 100);  // the list's own scroll after a click
  WaitUntilModelIsQuiet(model);
  dialog.dirData->scrollToTop();
  QVERIFY(QMetaObject::invokeMethod(model, "directoryLoaded", Q_ARG(QString, QStringLiteral("/"))));
  QTest::qWait(50);
  QVERIFY(!dialog.dirData->viewport()->rect().contains(dialog.dirData->visualRect(target)));
}

void FrmSettingTest::opensAsNewEachTime() {
  FrmSetting dialog;
  core::Texts texts = EnglishTexts();
  core::Settings s;
  s.TPQN = 240;
  for (int round = 0; round < 2; ++round) {
    QWidget* focused = nullptr;
    bool okDefault = false, cancelDefault = true;
    QWidget* afterTab = nullptr;
    EditWith(dialog, s, texts, [&] {
      focused = dialog.focusWidget();
      okDefault = dialog.cmdOK->isDefault();
      cancelDefault = dialog.cmdCancel->isDefault();
      // Tab from the slider enters the options at the checked one.
      dialog.hsbDefaultTempo->setFocus();
      QTest::keyClick(dialog.hsbDefaultTempo, Qt::Key_Tab);
      afterTab = dialog.focusWidget();
      // The last thing used is Cancel, by its key.
      dialog.cmdCancel->setFocus();
      QTest::keyClick(dialog.cmdCancel, Qt::Key_Space);
    });
    QCOMPARE(focused, static_cast<QWidget*>(dialog.cmdOK));
    QVERIFY(okDefault);
    QVERIFY(!cancelDefault);
    QCOMPARE(afterTab, static_cast<QWidget*>(dialog.optTPQN[3]));  // 240
  }
  // Backwards from the check box too, and after another option is checked.
  s.TPQN = 96;
  QWidget* afterBacktab = nullptr;
  EditWith(dialog, s, texts, [&] {
    dialog.chkSaveDat->setFocus();
    QTest::keyClick(dialog.chkSaveDat, Qt::Key_Backtab, Qt::ShiftModifier);
    afterBacktab = dialog.focusWidget();
    dialog.reject();
  });
  QCOMPARE(afterBacktab, static_cast<QWidget*>(dialog.optTPQN[1]));
}

void FrmSettingTest::japaneseCaptions() {
  FrmSetting dialog;
  core::Texts texts;
  texts.language = core::Language::Japanese;
  texts.CountryCode = 81;
  core::Settings s;
  dialog.Fill(s, texts);
  QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Quavlet の設定"));
  QCOMPARE(dialog.cmdCancel->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
  QVERIFY(dialog.lblCaption[1]->text().startsWith(QString::fromUtf8("テンポの既定値 :")));
}

// The default tempo's keys move it as the arrows do (Right up, Left down)
// and the caption follows.
void FrmSettingTest::tempoKeysGoWithTheArrows() {
  FrmSetting dialog;
  core::Settings s;
  s.DataPath = "/tmp";
  core::Texts texts = EnglishTexts();
  dialog.Fill(s, texts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QScrollBar* bar = dialog.hsbDefaultTempo;
  QTest::keyClick(bar, Qt::Key_Right);
  QCOMPARE(bar->value(), 121);
  QCOMPARE(dialog.lblCaption[1]->text(), QStringLiteral("Default Tempo : 121"));
  QTest::keyClick(bar, Qt::Key_PageDown);
  QCOMPARE(bar->value(), 131);
  QTest::keyClick(bar, Qt::Key_Left);
  QCOMPARE(bar->value(), 130);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(3, bar->height() / 2));  // the left arrow
  QCOMPARE(bar->value(), 129);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::widgets::ApplyClassicLook(app);
  FrmSettingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frm_setting_test.moc"
