// The help window on the offscreen platform, with the help files the
// build ships.
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/help/viewer/helpwindow.h"

using namespace platform::help;

namespace {

// Full path of a file in the build's output directory, which the test run has to name in
// QUAVLET_BIN_DIR.
QString BinFile(const char* name) { return QDir(qEnvironmentVariable("QUAVLET_BIN_DIR")).filePath(name); }

}  // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void qtsOwnTextsFollowTheLanguage() {
    // The file dialog's labels and buttons come from Qt's translation.
    const QString english = QStringLiteral("Look in:");
    {
      HelpWindow w(QStringLiteral("ja"));
      QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != english);
      w.SetLanguage(QStringLiteral("en"));
      QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
      w.SetLanguage(QStringLiteral("ja"));
      QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != english);
    }
    HelpWindow w;
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
  }

  void opensTheContentsOfAFile() {
    HelpWindow w;
    QString error;
    QVERIFY2(w.OpenFile(BinFile("quavlet1.hlp"), &error), qPrintable(error));
    QCOMPARE(w.view(), QStringLiteral("contents"));
    QVERIFY(w.currentTopic());
    QCOMPARE(w.currentTopic()->context, 1u);
    QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet Help"));
    QVERIFY(w.contentsList()->count() > 30);
    QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("Song map")));
    // A null pixmap would mean that the window has no icon to draw at this size.
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
  }

  void showsTheTopicOfAContextNumberInTheLanguageAsked() {
    struct Case {
      QString language;
      std::uint32_t context;
      QString heading;
    };
    const Case cases[] = {
        {QStringLiteral("en"), 51205, QStringLiteral("Settings")},
        {QStringLiteral("ja"), 51205, QStringLiteral("設定")},
        {QStringLiteral("en"), 50183, QStringLiteral("Play/Stop button")},
        {QStringLiteral("ja"), 51220, QStringLiteral("SMFとして保存")},
    };
    for (const Case& c : cases) {
      // A new window for each case, so that the language comes from the constructor and not from
      // an earlier switch.
      HelpWindow w(c.language);
      QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
      QVERIFY(w.ShowContext(c.context));
      QCOMPARE(w.view(), QStringLiteral("topic"));
      QCOMPARE(w.currentTopic()->context, c.context);
      QCOMPARE(QString::fromStdString(w.currentTopic()->title), c.heading);
      // Checks the page as laid out, not just the topic chosen: its plain text has to begin with
      // the title in the language asked for.
      QVERIFY(w.browser()->toPlainText().startsWith(c.heading));
      QVERIFY(w.Status().contains(QStringLiteral("lang=") + c.language));
    }
  }

  void switchesLanguageOnTheTopicShown() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    QVERIFY(w.ShowContext(50181));
    // The switch keeps the context number and looks up its topic in the new language, so the
    // reader stays on the same subject. Window title and tab labels change with it.
    w.SetLanguage(QStringLiteral("ja"));
    QCOMPARE(w.currentTopic()->context, 50181u);
    QCOMPARE(w.currentTopic()->language, std::string("ja"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Quavlet ヘルプ"));
    QCOMPARE(w.sideTabs()->tabText(1), QStringLiteral("検索(&S)"));
  }

  void anUnknownContextNumberShowsTheContentsWithANote() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // False tells the caller that the number was not found, although the window does show
    // something: the contents, with the number in the status bar.
    QVERIFY(!w.ShowContext(12345));
    QCOMPARE(w.view(), QStringLiteral("contents"));
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("12345")));
  }

  void keywordSearchSelectsTheFirstKeywordThatBeginsWithTheText() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // Several keywords can begin with the text, so the search page stays open, with the first
    // match selected and its topics listed below.
    w.ShowSearch(QStringLiteral("sav"));
    QCOMPARE(w.view(), QStringLiteral("search"));
    QCOMPARE(w.sideTabs()->currentIndex(), 1);
    QCOMPARE(w.searchEdit()->text(), QStringLiteral("sav"));
    QVERIFY(w.keywordList()->currentItem());
    QCOMPARE(w.keywordList()->currentItem()->text(), QStringLiteral("Save"));
    QVERIFY(w.foundList()->count() >= 1);

    // Typing more moves the selection; Enter goes to the topic found.
    w.searchEdit()->clear();
    QTest::keyClicks(w.searchEdit(), QStringLiteral("save sm"));
    QCOMPARE(w.keywordList()->currentItem()->text(), QStringLiteral("Save SMF"));
    // Enter opens the topic of the selected keyword, "Save SMF", without a click in either list.
    QTest::keyClick(w.searchEdit(), Qt::Key_Return);
    QCOMPARE(w.currentTopic()->context, 51220u);

    w.ShowSearch(QStringLiteral("zzz"));
    // Row -1 means that nothing is selected. The topics found must go as well, or those of the
    // previous keyword would seem to belong to "zzz".
    QCOMPARE(w.keywordList()->currentRow(), -1);
    QCOMPARE(w.foundList()->count(), 0);
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("zzz")));
  }

  void aPartialKeyNamingOneTopicOpensIt() {
    HelpWindow w(QStringLiteral("ja"));
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // Unlike "sav" above, this key leads to a single topic, so the window skips the search page
    // and opens it.
    w.ShowSearch(QStringLiteral("イレーサ"));
    QCOMPARE(w.view(), QStringLiteral("topic"));
    QCOMPARE(w.currentTopic()->context, 50180u);
  }

  void anExactKeyOpensItsTopic() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    QVERIFY(w.ShowKey(QStringLiteral("SMALL GRID")));
    QCOMPARE(w.currentTopic()->context, 51229u);
    // Where ShowSearch takes the beginning of a keyword, ShowKey needs a whole one. Failing that,
    // it returns false and leaves the user at the search.
    QVERIFY(!w.ShowKey(QStringLiteral("tempo and more")));
    QCOMPARE(w.view(), QStringLiteral("search"));
  }

  void helpOnHelpShowsTheGuideAndContentsReturnsToTheFile() {
    HelpWindow w(QStringLiteral("ja"));
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // The guide is a book of its own beside the open file. ShowContents then leaves it for the
    // contents of the file, topic 1, not for the guide's own first page.
    w.ShowHelpOnHelp();
    QVERIFY(w.showingGuide());
    QCOMPARE(QString::fromStdString(w.currentTopic()->title), QStringLiteral("ヘルプの使い方"));
    QVERIFY(w.Status().contains(QStringLiteral("book=guide")));
    w.ShowContents();
    QVERIFY(!w.showingGuide());
    QCOMPARE(w.currentTopic()->context, 1u);
  }

  void linksJumpAndBackAndForwardRetraceThem() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // Emitting the signal stands in for a mouse click on a link. The history grows from topic 1 to
    // 51202 and then 51220.
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("topic:51202")));
    QCOMPARE(w.currentTopic()->context, 51202u);
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("topic:51220")));
    QCOMPARE(w.currentTopic()->context, 51220u);
    w.GoBack();
    QCOMPARE(w.currentTopic()->context, 51202u);
    w.GoBack();
    QCOMPARE(w.currentTopic()->context, 1u);
    w.GoBack();  // nothing before the contents
    QCOMPARE(w.currentTopic()->context, 1u);
    // Goes to 51202, the page after the contents, so the extra GoBack at the start of the history
    // must not have moved the position.
    w.GoForward();
    QCOMPARE(w.currentTopic()->context, 51202u);
    // Links that leave the help file are not followed.
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    QCOMPARE(w.currentTopic()->context, 51202u);
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("file:///etc/passwd")));
    // Pictures are covered too: a file outside the help file gives an invalid QVariant, so nothing
    // is read from it into the page.
    QVERIFY(!w.browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
  }

  void executesClientRequests() {
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    // The fields are command, context, key and language, as a client sends them. This request
    // switches the language and shows the topic in one step.
    QVERIFY(w.Execute(Request{kHelpContext, 50179, "", "ja"}));
    QCOMPARE(w.currentTopic()->context, 50179u);
    QCOMPARE(w.language(), QStringLiteral("ja"));
    // The test never calls show(), so Execute itself has to bring up the window.
    QVERIFY(w.isVisible());
    QVERIFY(w.Execute(Request{kHelpPartialKey, 0, "", ""}));
    QCOMPARE(w.view(), QStringLiteral("search"));
    QVERIFY(w.Execute(Request{kHelpContents, 0, "", "en"}));
    QCOMPARE(w.view(), QStringLiteral("contents"));
    QVERIFY(w.Execute(Request{kHelpQuit, 0, "", ""}));
    // Quit closes the window, but the object lives on until the end of the test and can still be
    // asked.
    QVERIFY(!w.isVisible());
  }

  void brokenFilesAreRefusedAndTheWindowKeepsWhatItShowed() {
    QTemporaryDir dir;
    struct Case {
      QByteArray bytes;
      QString reason;
    };
    // The first case needs its explicit length, 5, because the text would otherwise end before the
    // NUL byte. The last one has a correct header but nothing to show, and is refused for that.
    const Case cases[] = {
        {QByteArray("MZ\x90\x00\x03", 5), QStringLiteral("NUL bytes")},
        {QByteArray("@quavlet-help 1\n@language en\n@topic 12 A\n@bogus\n"), QStringLiteral("line 4")},
        {QByteArray("@quavlet-help 1\n"), QStringLiteral("no topics")},
    };
    HelpWindow w;
    QVERIFY(w.OpenFile(BinFile("setupe.hlp")));
    for (const Case& c : cases) {
      QFile f(dir.filePath(QStringLiteral("broken.hlp")));
      // All cases reuse one file name, so the old bytes have to be cut off first. The file is
      // closed before OpenFile reads it, or the new bytes might still sit in the buffer.
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
      f.close();
      QString error;
      QVERIFY(!w.OpenFile(f.fileName(), &error));
      QVERIFY2(error.contains(c.reason), qPrintable(error));
      // Checked after each failure: a refused file must not replace the one that is open.
      QCOMPARE(w.filePath(), BinFile("setupe.hlp"));
    }
    QString error;
    QVERIFY(!w.OpenFile(dir.filePath(QStringLiteral("missing.hlp")), &error));
    QVERIFY(error.contains(QStringLiteral("does not exist")));
  }

  void installerFilesShowTheirOwnLanguageWhateverIsAsked() {
    HelpWindow w(QStringLiteral("en"));
    QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
    QVERIFY(w.ShowContext(51205));
    QVERIFY(w.OpenFile(BinFile("setup.hlp")));
    QCOMPARE(w.contentsList()->count(), 7);
    // The window was made for English, but setup.hlp holds only Japanese, so its keywords are
    // searched in that language. The key names one topic, which opens directly.
    w.ShowSearch(QStringLiteral("ディスクの交換"));
    QCOMPARE(w.currentTopic()->context, 4u);
    w.GoBack();
    // Back leads to the contents shown when setup.hlp was opened, not to topic 51205 of the file
    // before it.
    QCOMPARE(w.currentTopic()->context, 1u);
    w.ShowContents();
    QCOMPARE(w.currentTopic()->language, std::string("ja"));
    QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("セットアップ")));
  }

  void screenshots() {
    // Pictures of the viewer for a person to look at.
    const QString out = QDir(qEnvironmentVariable("QUAVLET_BIN_DIR")).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(out);
    for (const char* language : {"en", "ja"}) {
      HelpWindow w(QString::fromLatin1(language));
      QVERIFY(w.OpenFile(BinFile("quavlet1.hlp")));
      w.ShowContext(50179);
      w.resize(760, 520);
      w.show();
      // Without this wait the grab could come before the window has been laid out at its new size.
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QPixmap shot = w.grab();
      QVERIFY(!shot.isNull());
      QVERIFY(shot.save(QDir(out).filePath(QStringLiteral("winhelp-%1.png").arg(language))));
      w.ShowSearch(QStringLiteral("t"));
      QVERIFY(w.grab().save(QDir(out).filePath(QStringLiteral("winhelp-search-%1.png").arg(language))));
    }
    HelpWindow w;
    QVERIFY(w.windowIcon().pixmap(64, 64).save(QDir(out).filePath(QStringLiteral("winhelp-icon.png"))));
  }
};

// Creates a QApplication, which has to exist before the first widget. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HelpViewerTest)
#include "helpviewer_test.moc"
