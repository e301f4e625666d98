// The help client against the real `winhelp` program: starting it,
// steering it through its socket, and closing it.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "platform/help/winhelp.h"

using namespace platform::help;

namespace {

QString BinDir() { return qEnvironmentVariable("QUAVLET_BIN_DIR"); }

// A field of a viewer status line ("view=topic topic=51202 ...").
QString Field(const std::string& status, const QString& name) {
  // The name has to stand at the start of a part, directly before '='. In "view=topic
  // topic=51202", asking for "topic" skips "view=topic" and gives "51202". A value ends at the
  // first blank, and a missing field gives an empty string.
  for (const QString& part : QString::fromStdString(status).split(QLatin1Char(' '))) {
    if (part.startsWith(name + QLatin1Char('='))) return part.mid(name.size() + 1);
  }
  return {};
}

// Polls until the viewer answers (`running` true) or no longer answers (`running` false). The last
// status is returned in either case, also when `ms` runs out, so a caller must test the result:
// after waiting for the end, nullopt means the viewer is gone and a value means it still answered
// at the deadline.
std::optional<std::string> WaitForStatus(const std::string& file, bool running, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    auto status = HelpViewerStatus(file, 1000);
    if (status.has_value() == running || timer.elapsed() > ms) return status;
    QTest::qWait(50);
  }
}

}  // namespace

// The tests share one copied help file and one set of options. Each test expects to begin with no
// viewer running for that file, which cleanup() brings about after the test before it.
class HelpClientTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::string file_;
  HelpOptions options_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // A private copy, so that this test's viewer serves only this test.
    QString copy = dir_.filePath(QStringLiteral("Quavlet1.hlp"));
    // The copy is named with a capital Q, which lets a later test reach it by a different
    // spelling.
    QVERIFY(QFile::copy(QDir(BinDir()).filePath(QStringLiteral("quavlet1.hlp")), copy));
    file_ = copy.toStdString();
    options_.viewerPath = QDir(BinDir()).filePath(QStringLiteral("winhelp")).toStdString();
  }

  void cleanup() {
    // Runs after a failed test too, so a viewer left open does not reach the next one. The wait
    // matters: without it the next call could talk to a viewer that is still closing.
    WinHelp(file_, kHelpQuit, 0u, options_);
    WaitForStatus(file_, false);
  }

  void contextStartsTheViewerAtThatTopic() {
    HelpOptions ja = options_;
    ja.language = "ja";
    QVERIFY(!HelpViewerStatus(file_));
    QVERIFY(WinHelp(file_, kHelpContext, 51205u, ja));
    // Asked once, without polling: WinHelp must not return before the viewer it started can answer
    // and shows the topic.
    auto status = HelpViewerStatus(file_);
    QVERIFY(status);
    QCOMPARE(Field(*status, QStringLiteral("view")), QStringLiteral("topic"));
    QCOMPARE(Field(*status, QStringLiteral("topic")), QStringLiteral("51205"));
    QCOMPARE(Field(*status, QStringLiteral("lang")), QStringLiteral("ja"));
  }

  void laterCallsSteerTheSameViewer() {
    QVERIFY(WinHelp(file_, kHelpContents, 0u, options_));
    auto first = HelpViewerStatus(file_);
    QVERIFY(first);
    QCOMPARE(Field(*first, QStringLiteral("view")), QStringLiteral("contents"));
    QCOMPARE(Field(*first, QStringLiteral("lang")), QStringLiteral("en"));

    // The same file named another way reaches the same viewer.
    std::string lower = QDir(dir_.path()).filePath(QStringLiteral("quavlet1.HLP")).toStdString();
    QVERIFY(WinHelp(lower, kHelpContext, 50183u, options_));
    auto second = HelpViewerStatus(file_);
    QVERIFY(second);
    QCOMPARE(Field(*second, QStringLiteral("topic")), QStringLiteral("50183"));
    // An equal process id shows that the second spelling steered the running viewer and did not
    // start another.
    QCOMPARE(Field(*second, QStringLiteral("pid")), Field(*first, QStringLiteral("pid")));

    // "song" leaves the viewer at the search with the key filled in, while "eras" below goes
    // straight to topic 50180.
    QVERIFY(WinHelp(file_, kHelpPartialKey, std::string_view("song"), options_));
    auto third = HelpViewerStatus(file_);
    QCOMPARE(Field(*third, QStringLiteral("view")), QStringLiteral("search"));
    QCOMPARE(Field(*third, QStringLiteral("key")), QStringLiteral("song"));

    QVERIFY(WinHelp(file_, kHelpPartialKey, std::string_view("eras"), options_));
    QCOMPARE(Field(*HelpViewerStatus(file_), QStringLiteral("topic")), QStringLiteral("50180"));

    QVERIFY(WinHelp(file_, kHelpHelpOnHelp, 0u, options_));
    QCOMPARE(Field(*HelpViewerStatus(file_), QStringLiteral("book")), QStringLiteral("guide"));
  }

  void partialKeyStartsTheViewerAtTheSearch() {
    QVERIFY(WinHelp(file_, kHelpPartialKey, std::string_view(""), options_));
    auto status = HelpViewerStatus(file_);
    QVERIFY(status);
    QCOMPARE(Field(*status, QStringLiteral("view")), QStringLiteral("search"));
  }

  void helpOnHelpStartsTheViewerAtTheGuide() {
    QVERIFY(WinHelp(file_, kHelpHelpOnHelp, 0u, options_));
    QCOMPARE(Field(*HelpViewerStatus(file_), QStringLiteral("book")), QStringLiteral("guide"));
  }

  void quitClosesTheViewer() {
    QVERIFY(WinHelp(file_, kHelpContents, 0u, options_));
    QVERIFY(HelpViewerStatus(file_));
    QVERIFY(WinHelp(file_, kHelpQuit, 0u, options_));
    // WaitForStatus hands back nullopt as soon as the viewer stops answering; a value here would
    // mean that it outlived the ten seconds.
    QVERIFY(!WaitForStatus(file_, false));
    // Quitting when no viewer runs is done at once.
    QVERIFY(WinHelp(file_, kHelpQuit, 0u, options_));
  }

  void theProgramAloneWithAFileShowsItsContents() {
    // As a menu item starts it: "winhelp FILE".
    QVERIFY(QProcess::startDetached(QString::fromStdString(options_.viewerPath),
                                    {QString::fromStdString(file_)}));
    // startDetached returns as soon as the process exists, so unlike after WinHelp the status has
    // to be polled for.
    auto status = WaitForStatus(file_, true);
    QVERIFY(status);
    QCOMPARE(Field(*status, QStringLiteral("view")), QStringLiteral("contents"));
    QCOMPARE(Field(*status, QStringLiteral("topic")), QStringLiteral("1"));
    // Started again, it hands over to the running one and ends.
    QProcess second;
    // The second process must end by itself with code 0. Once it has, the first viewer already
    // shows topic 51221, so one status query is enough.
    second.start(QString::fromStdString(options_.viewerPath),
                 {QStringLiteral("--context=51221"), QString::fromStdString(file_)});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(Field(*HelpViewerStatus(file_), QStringLiteral("topic")), QStringLiteral("51221"));
  }

  void failsCleanlyWithoutAViewerProgram() {
    HelpOptions none = options_;
    none.viewerPath = dir_.filePath(QStringLiteral("no-such-viewer")).toStdString();
    // No viewer is running at this point, so the call depends on starting the program, which does
    // not exist.
    QVERIFY(!WinHelp(file_, kHelpContents, 0u, none));
    QVERIFY(!WinHelp(file_, 77u, 0u, options_));  // not a help command
  }

  void aStaleSocketIsReplaced() {
    QVERIFY(WinHelp(file_, kHelpContents, 0u, options_));
    auto status = HelpViewerStatus(file_);
    QVERIFY(status);
    // Kill the viewer hard: its socket file stays behind.
    qint64 pid = Field(*status, QStringLiteral("pid")).toLongLong();
    QVERIFY(pid > 0);
    // SIGKILL cannot be caught, so the viewer has no chance to remove its socket file.
    QVERIFY(::kill(static_cast<pid_t>(pid), SIGKILL) == 0);
    QVERIFY(!WaitForStatus(file_, false));
    // Makes sure that the case under test exists: nobody answers, yet the file is still at the
    // path where the next viewer must listen.
    QVERIFY(QFile::exists(QString::fromStdString(SocketPath(CanonicalHelpPath(file_)))));
    QVERIFY(WinHelp(file_, kHelpContext, 51216u, options_));
    QCOMPARE(Field(*HelpViewerStatus(file_), QStringLiteral("topic")), QStringLiteral("51216"));
  }
};

// Runs with a QCoreApplication only, so the test process itself needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(HelpClientTest)
#include "client_test.moc"
