/*
 * Exercises the installer's dialogs and message boxes as live widgets: texts, geometry in dialog
 * units, keys, clicks and painted pixels. Message boxes are either caught by RecordedBoxes, which
 * answers in their place, or really shown. Whatever blocks in exec() is driven by a callback
 * handed to AnswerNextModal() beforehand. The resource base is shared by the whole program, so
 * slots that switch it to English end with the Japanese one active again.
 */
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "platform/widgets/message_box.h"
#include "setup/dialogs/busy_pointer.h"
#include "setup/dialogs/destination_dialog.h"
#include "setup/dialogs/dialog_answering.h"
#include "setup/dialogs/initializing_dialog.h"
#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/progress_dialog.h"
#include "setup/dialogs/setup_look.h"
#include "setup/dialogs/setup_message.h"
#include "setup/texts/setup_texts.h"

using namespace setup;
using namespace platform::widgets;

namespace {

const QString kAppName = QStringLiteral("Quavlet Setup");

// Without the variable, the path is taken from the current directory and cleans to
// "../screenshots/setup". The folder is created here; if that fails, the save in SaveShot()
// reports it.
QString ScreenshotDir() {
  QString bin = qEnvironmentVariable("QUAVLET_BIN_DIR", QStringLiteral("."));
  QString dir = QDir(bin).filePath(QStringLiteral("../screenshots/setup"));
  QDir().mkpath(dir);
  return QDir::cleanPath(dir);
}

// A failed QVERIFY returns from this helper alone: the running slot is marked as failed but
// carries on after the call.
void SaveShot(QWidget* widget, const QString& name) {
  QVERIFY(widget->grab().save(ScreenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

QString LanguageName(bool japanese) { return japanese ? QStringLiteral("ja") : QStringLiteral("en"); }

// Records every message box and answers with `answer`.
struct RecordedBoxes {
  std::vector<MessageBoxRequest> requests;
  // Read when a box arrives, not when the provider is installed, so a slot can change it between
  // two boxes.
  int answer = kIdOk;
  RecordedBoxes() {
    // The provider keeps a pointer to this object, so the object must stay where it is until the
    // destructor removes the provider.
    SetMessageBoxAnswerProvider([this](const MessageBoxRequest& r) {
      requests.push_back(r);
      return answer;
    });
  }
  ~RecordedBoxes() { SetMessageBoxAnswerProvider(nullptr); }
};

QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

// Each private slot is a test of its own. One whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class SetupDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other slots; the F1 presses in helpRequests() rely on the filter.
  void initTestCase() { InstallSetupHelpKeyFilter(); }

  void hourglassWhileTheScriptIsRead() {
    UseWaitPointerWhileReading();
    // Starts as a shape other than the expected one, so the comparison fails if the output
    // callback never sees a wait cursor.
    Qt::CursorShape during = Qt::ArrowCursor;
    // The reader writes to its debugging output in mid-parse.
    SetScriptDebugOutput([&during](std::string_view) {
      // overrideCursor() is null while no override is set.
      if (QApplication::overrideCursor()) during = QApplication::overrideCursor()->shape();
    });
    SetupScript script;
    ParseSetupScript("[Private Profile]\nS, K, V, A.INI, x, y\n[End]\n", {"/w", "/w/s", "/h"},
                     script);
    // The callback refers to a local variable, so it is removed before the slot returns.
    SetScriptDebugOutput(nullptr);
    SetScriptBusyPointer(nullptr);
    QCOMPARE(during, Qt::WaitCursor);
    // The wait cursor must be gone again once the parse is over.
    QVERIFY(!QApplication::overrideCursor());
  }

  void dialogUnitsFollowTheFont() {
    QFont font = SetupDialogFont(false);
    DialogBaseUnits base = BaseUnitsOf(font);
    // Wide bounds, because the font actually found on the machine decides the exact numbers.
    QVERIFY(base.x > 3 && base.x < 12);
    QVERIFY(base.y > 8 && base.y < 24);
    // Four horizontal units are one base width and eight vertical ones a base height, so these
    // multiples convert without rounding: 40 units are 10 widths and 16 are 2 heights.
    QCOMPARE(DialogUnitsToPixels(QRect(4, 8, 40, 16), font),
             QRect(base.x, base.y, base.x * 10, base.y * 2));
    // The Japanese system font: 8 by 16 pixels per character cell.
    DialogBaseUnits japanese = BaseUnitsOf(SetupDialogFont(true));
    QCOMPARE(japanese.x, 8);
    // The height is the font's line height, which can exceed the 16 pixels asked for.
    QVERIFY(japanese.y >= 16 && japanese.y <= 18);
  }

  // The two language rows are shared: the insert-disk, progress and initializing slots call this
  // function for theirs.
  void destinationControls_data() {
    QTest::addColumn<bool>("japanese");
    QTest::newRow("ja") << true;
    QTest::newRow("en") << false;
  }
  void destinationControls() {
    QFETCH(bool, japanese);
    DestinationDialog::Values values{QStringLiteral("/home/u/QUAVLET"), QStringLiteral("Quavlet 1.0"),
                                     QStringLiteral("Ann"), QStringLiteral("Band")};
    DestinationDialog dialog(japanese, kAppName, values);
    QCOMPARE(dialog.windowTitle(), kAppName);
    QCOMPARE(dialog.resourceId(), japanese ? 1 : 10001);
    // Expected sizes go through the same font conversion as the dialog, so the check holds
    // whatever the font measures in pixels.
    QCOMPARE(dialog.size(), DialogUnitsToPixels(japanese ? QSize(263, 141) : QSize(212, 150),
                                                SetupDialogFont(japanese)));
    QCOMPARE(dialog.ControlText(101), values.defDir);
    QCOMPARE(dialog.ControlText(103), values.captionText);
    QCOMPARE(dialog.Control(101)->geometry(),
             dialog.UnitsToPixels(japanese ? QRect(52, 96, 184, 12) : QRect(81, 106, 106, 12)));
    QCOMPARE(dialog.ControlText(1), QStringLiteral("OK"));
    QCOMPARE(dialog.ControlText(2), japanese ? QStringLiteral("ｷｬﾝｾﾙ") : QStringLiteral("Cancel"));
    QCOMPARE(dialog.ControlText(8), japanese ? QStringLiteral("ﾍﾙﾌﾟ") : QStringLiteral("&Help"));
    QCOMPARE(dialog.Control(8)->geometry(),
             dialog.UnitsToPixels(japanese ? QRect(204, 120, 40, 16) : QRect(162, 125, 32, 16)));
    QVERIFY(static_cast<QPushButton*>(dialog.Control(1))->isDefault());
    if (japanese) {
      // The Japanese layout has no name and organization fields, so their numbers must find
      // nothing.
      QVERIFY(!dialog.Control(106));
      QVERIFY(!dialog.Control(107));
    } else {
      QCOMPARE(dialog.ControlText(106), values.userName);
      QCOMPARE(dialog.ControlText(107), values.userOrganization);
      QCOMPARE(dialog.Control(107)->geometry(), dialog.UnitsToPixels(QRect(80, 49, 106, 12)));
    }
    QCOMPARE(dialog.style()->name().toLower(), QStringLiteral("windows"));
    // A control is checked as well as the dialog, because in Qt a style set on a widget does not
    // pass to its children.
    QCOMPARE(dialog.Control(101)->style()->name().toLower(), QStringLiteral("windows"));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
    dialog.show();
    // The picture is taken after the window system has exposed the window.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SaveShot(&dialog, QStringLiteral("dialog1_") + LanguageName(japanese));
    // OK is on exactly while the directory field holds text.
    auto* edit = static_cast<QLineEdit*>(dialog.Control(101));
    edit->clear();
    QVERIFY(!dialog.Control(1)->isEnabled());
    // What is typed stays as typed, in its case.
    QTest::keyClicks(edit, QStringLiteral("My Music"));
    // Guards against a change of case, which on Linux would name another folder.
    QCOMPARE(edit->text(), QStringLiteral("My Music"));
    QVERIFY(dialog.Control(1)->isEnabled());
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    // The dialog was opened with show(), so the outcome is read from result() rather than from
    // exec().
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A relative name is completed with the current directory, and its space is kept.
    QCOMPARE(dialog.installDir(), QDir::current().absoluteFilePath(QStringLiteral("My Music")));
  }

  // A typed destination as the installer takes it: "~/" is the home
  // folder, another relative path lies below the current directory, and
  // the case of every letter stays.
  void typedDestinationsBecomeFullPaths() {
    const QString home = QDir::homePath();
    const QString here = QDir::currentPath();
    // A lone "~" or a leading "~/" stands for the home folder, while "~user" is an ordinary name.
    // Backslashes turn into slashes, ".." is resolved, and the trailing slash goes:
    // "/opt/Quavlet/../音楽 #1/" loses "Quavlet/.." and its last slash, but keeps the space, the '#'
    // and the Japanese letters.
    const struct {
      const char* typed;
      QString want;
    } cases[] = {
        {"~/quavlet", home + QStringLiteral("/quavlet")},
        {"~/My Songs/Quavlet Inst", home + QStringLiteral("/My Songs/Quavlet Inst")},
        {"~", home},
        {"~user/x", here + QStringLiteral("/~user/x")},
        {"music", here + QStringLiteral("/music")},
        {"Music\\Quavlet", here + QStringLiteral("/Music/Quavlet")},
        {"/opt/Quavlet/../音楽 #1/", QStringLiteral("/opt/音楽 #1")},
    };
    for (const auto& c : cases)
      QCOMPARE(FullyQualifiedPath(QString::fromUtf8(c.typed)), c.want);
  }

  void englishDestinationAsksForNameAndOrganization() {
    RecordedBoxes boxes;
    // Chooses the language of the message strings; the dialog's own language comes from its first
    // argument.
    SetResourceBase(kEnglishResourceBase);
    // Just the directory is filled in, so OK is enabled while the name and the organization are
    // still missing.
    DestinationDialog dialog(false, kAppName, {QStringLiteral("/tmp/Q"), {}, {}, {}});
    dialog.show();
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    // One box per click: the missing name is reported first, and the organization not until the
    // name is there.
    QCOMPARE(boxes.requests.size(), size_t(1));
    QCOMPARE(boxes.requests[0].text, QStringLiteral("Enter your name please."));
    QCOMPARE(boxes.requests[0].caption, kAppName);
    QCOMPARE(boxes.requests[0].style, kMbIconInformation);
    QCOMPARE(boxes.requests[0].owner, &dialog);
    // A refused OK leaves the dialog open for the user to complete it.
    QVERIFY(dialog.isVisible());
    static_cast<QLineEdit*>(dialog.Control(106))->setText(QStringLiteral("Ann"));
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    QCOMPARE(boxes.requests.size(), size_t(2));
    QCOMPARE(boxes.requests[1].text, QStringLiteral("Enter your organization please"));
    QVERIFY(dialog.isVisible());
    static_cast<QLineEdit*>(dialog.Control(107))->setText(QStringLiteral("Band"));
    // Mixes both things the path clean-up handles: "a/.." cancels out and the backslash becomes a
    // slash, leaving /tmp/Q/SUB.
    static_cast<QLineEdit*>(dialog.Control(101))->setText(QStringLiteral("/tmp/a/../Q\\SUB"));
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    // Still two: with all the fields filled, the click closes the dialog without another box.
    QCOMPARE(boxes.requests.size(), size_t(2));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.userName(), QStringLiteral("Ann"));
    QCOMPARE(dialog.userOrganization(), QStringLiteral("Band"));
    QCOMPARE(dialog.installDir(), QStringLiteral("/tmp/Q/SUB"));
    SetResourceBase(kJapaneseResourceBase);
  }

  void helpRequests() {
    int opened = 0;
    SetSetupHelpOpener([&opened](QWidget*) { ++opened; });
    DestinationDialog dialog(false, kAppName, {QStringLiteral("/tmp/Q"), {}, {}, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The key goes to the edit field, not to the dialog, to show that the filter finds the dialog
    // through the control's window.
    QTest::keyClick(dialog.Control(101), Qt::Key_F1);
    // The filter posts its request, so it is delivered only when events are processed.
    QCoreApplication::processEvents();
    QCOMPARE(opened, 1);
    QTest::mouseClick(dialog.Control(8), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(opened, 2);
    ProgressDialog progress(false, kAppName);
    // SendMessage() delivers help directly, so the count is right without processing events, and
    // the dialog need not be shown.
    progress.SendMessage(kHelpMessage);
    QCOMPARE(opened, 3);
    InitializingDialog init(false);
    init.show();
    // Here the dialog itself receives the key; a top-level widget is its own window, so the filter
    // still finds it.
    QTest::keyClick(&init, Qt::Key_F1);
    QCoreApplication::processEvents();
    QCOMPARE(opened, 3);  // dialog 8 does not answer help
    // The opener holds a reference to the local counter and must not outlive it.
    SetSetupHelpOpener(nullptr);
  }

  void insertDisk_data() { destinationControls_data(); }
  void insertDisk() {
    QFETCH(bool, japanese);
    InsertDiskDialog dialog(japanese, kAppName, QuotedDiskLabel(QStringLiteral("Quavlet Disk 2")),
                            QStringLiteral("/media/disk1/"));
    QCOMPARE(dialog.windowTitle(), kAppName);
    QCOMPARE(dialog.size(), DialogUnitsToPixels(japanese ? QSize(192, 72) : QSize(212, 73),
                                                SetupDialogFont(japanese)));
    QCOMPARE(dialog.ControlText(102), QStringLiteral("\"Quavlet Disk 2\""));
    QCOMPARE(dialog.ControlText(105), QStringLiteral("/media/disk1/"));
    QCOMPARE(dialog.Control(2)->geometry(),
             dialog.UnitsToPixels(japanese ? QRect(108, 50, 40, 16) : QRect(112, 52, 41, 16)));
    // The offered path has 13 characters, below the 65 kept, so the ordinary limit applies.
    QCOMPARE(static_cast<QLineEdit*>(dialog.Control(105))->maxLength(), 66);
    // Set up before exec(), which does not return until something closes the dialog; the click on
    // OK at the end of this callback does.
    AnswerNextModal([japanese](QWidget* modal) {
      auto* d = qobject_cast<InsertDiskDialog*>(modal);
      QVERIFY(d);
      SaveShot(d, QStringLiteral("dialog2_") + LanguageName(japanese));
      auto* edit = static_cast<QLineEdit*>(d->Control(105));
      edit->clear();
      // Clearing the field must switch OK off, and the typing that follows switches it on again
      // for the click.
      QVERIFY(!d->Control(1)->isEnabled());
      // Kept as typed: on Linux /MEDIA is another folder.
      QTest::keyClicks(edit, QStringLiteral("/media/Quavlet Disk 2/"));
      QCOMPARE(edit->text(), QStringLiteral("/media/Quavlet Disk 2/"));
      QTest::mouseClick(d->Control(1), Qt::LeftButton);
    });
    // The dialog's own answer number for OK, passed to done() by accept().
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(dialog.sourceDir(), QStringLiteral("/media/Quavlet Disk 2/"));
    // The same dialog is run a second time; Escape ends in reject(), which answers 2 instead of
    // QDialog's usual 0.
    AnswerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), 2);
  }

  void progressControls_data() { destinationControls_data(); }
  void progressControls() {
    QFETCH(bool, japanese);
    // The dialog's captions follow its argument, but the phase text loaded further down follows
    // the resource base, so the two are set alike.
    SetResourceBase(japanese ? kJapaneseResourceBase : kEnglishResourceBase);
    ProgressDialog dialog(japanese, kAppName);
    QVERIFY(!dialog.isVisible());  // created hidden
    // The bar's initial values, which last until the dialog is first shown.
    QCOMPARE(dialog.progressRange(), std::uint16_t(100));
    QCOMPARE(dialog.progressPos(), std::uint16_t(50));
    QCOMPARE(dialog.size(), DialogUnitsToPixels(japanese ? QSize(188, 84) : QSize(222, 91),
                                                SetupDialogFont(japanese)));
    QCOMPARE(dialog.bar()->geometry(),
             dialog.UnitsToPixels(japanese ? QRect(16, 50, 156, 12) : QRect(16, 48, 198, 12)));
    QCOMPARE(dialog.ControlText(2), japanese ? QStringLiteral("中止") : QStringLiteral("&Cancel"));
    // Leftovers of an earlier run, planted to see which of them showing the dialog clears.
    dialog.SetFieldText(103, QStringLiteral("old phase"));
    dialog.SetFieldText(104, QStringLiteral("old item"));
    dialog.SetFieldText(105, QStringLiteral("KEPT.TXT"));
    // The state a confirmed cancel leaves behind.
    dialog.Control(2)->setEnabled(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Being shown enables Cancel, clears the phase and item, zeroes the bar.
    QVERIFY(dialog.Control(2)->isEnabled());
    QCOMPARE(dialog.ControlText(103), QString());
    QCOMPARE(dialog.ControlText(104), QString());
    QCOMPARE(dialog.ControlText(105), QStringLiteral("KEPT.TXT"));
    // Still 0 and not 1: painting works with a substitute range and stores nothing, and Redraw()
    // has not run yet.
    QCOMPARE(dialog.progressRange(), std::uint16_t(0));
    QCOMPARE(dialog.progressPos(), std::uint16_t(0));
    dialog.SetFieldText(103, QString::fromStdString(LoadSetupString(kTextCopyingFiles)));
    dialog.SetFieldText(104, QStringLiteral("Quavlet composer"));
    dialog.SetFieldText(105, QStringLiteral("QUAVLET1.EXE"));
    // The range is set without drawing and the position with it, so the bar is painted once, with
    // both new values.
    dialog.SendMessage(ProgressDialog::kSetRangeMessage, 100, 0);
    dialog.SendMessage(ProgressDialog::kSetPositionMessage, 45, 1);
    QCOMPARE(dialog.bar()->PercentText(), QStringLiteral("45%"));
    SaveShot(&dialog, QStringLiteral("dialog3_") + LanguageName(japanese));
    // Placed a half across and a third down the screen.
    QRect screen = dialog.screen()->geometry();
    QCOMPARE(dialog.frameGeometry().topLeft(),
             QPoint((screen.width() - dialog.frameGeometry().width()) / 2,
                    (screen.height() - dialog.frameGeometry().height()) / 3));
    SetResourceBase(kJapaneseResourceBase);
  }

  void progressBarDrawing_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shot");
    // Covers the replaced zero range, whose text must be 0%.
    QTest::newRow("0 of 0") << 0 << 0 << "0%" << "bar_0_of_0";
    QTest::newRow("45 of 100") << 45 << 100 << "45%" << "bar_45_of_100";
    // The bar ends in the middle of the widget and so cuts the centred text in two.
    QTest::newRow("50 of 100") << 50 << 100 << "50%" << "bar_50_of_100";
    // A position past the range fills the whole bar, and the percentage is not capped at 100.
    QTest::newRow("120 of 100") << 120 << 100 << "120%" << "bar_120_of_100";
  }
  void progressBarDrawing() {
    QFETCH(int, position);
    QFETCH(int, range);
    QFETCH(QString, text);
    QFETCH(QString, shot);
    ProgressDialog dialog(false, kAppName);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The range goes in first without drawing; for 0 of 0, the redraw that comes with the position
    // then makes it 1.
    dialog.SetRange(static_cast<std::uint16_t>(range), false);
    dialog.SetPosition(static_cast<std::uint16_t>(position), true);
    QCOMPARE(dialog.progressRange(), std::uint16_t(range ? range : 1));
    QCOMPARE(dialog.bar()->PercentText(), text);
    QImage image = dialog.bar()->grab().toImage();
    SaveShot(dialog.bar(), shot);
    const int w = image.width();
    const int h = image.height();
    // The middle row, clear of the frame's top and bottom lines.
    const int y = h / 2;
    const QColor blue(0, 0, 255);
    // A black one-pixel frame.
    QCOMPARE(PixelAt(image, 0, y), QColor(Qt::black));
    QCOMPARE(PixelAt(image, w - 1, y), QColor(Qt::black));
    QCOMPARE(PixelAt(image, w / 2, 0), QColor(Qt::black));
    // Far from the text: blue where the bar has passed, white beyond.
    const int filledRight = position * w / (range ? range : 1);
    // Both sides truncate alike: 45 of 100 on 300 pixels gives 135.
    QCOMPARE(dialog.bar()->FilledRight(w), filledRight);
    // Points near both ends and at a fifth, away from the centred text. At 45 of 100 the first two
    // are blue and the last white; at 120 of 100 all three are blue.
    for (int x : {3, w / 5, w - 4}) {
      QCOMPARE(PixelAt(image, x, y), x < filledRight ? blue : QColor(Qt::white));
    }
    // The text is centred: white on blue where the bar has passed it, blue
    // on white beyond.
    const int textWidth = QFontMetrics(dialog.bar()->font()).horizontalAdvance(text);
    // Halves the width and the text separately, as paintEvent() does, so that odd sizes round the
    // same way.
    const int textLeft = w / 2 - textWidth / 2;
    const int textRight = textLeft + textWidth;
    bool whiteOnBlue = false;
    bool blueOnWhite = false;
    // Stays inside the one-pixel frame, so its black is not taken for text.
    for (int x = 1; x < w - 1; ++x) {
      for (int yy = 1; yy < h - 1; ++yy) {
        QColor c = PixelAt(image, x, yy);
        // White has high red and green where the blue background has none; the threshold lets
        // softened glyph edges count.
        if (x < filledRight && c.red() > 200 && c.green() > 200) whiteOnBlue = true;
        // The reverse case: little red marks the blue text against a white background, and the
        // blue value rules out black.
        if (x >= filledRight && c.red() < 100 && c.blue() > 150) blueOnWhite = true;
      }
    }
    // One pixel of slack at each end, since a glyph need not fill its full advance width. At 0 of
    // 0 no white text may appear, and at 120 of 100 no blue text.
    QCOMPARE(whiteOnBlue, filledRight > textLeft + 1);
    QCOMPARE(blueOnWhite, filledRight < textRight - 1);
  }

  void escapeAsksBeforeCancelling() {
    RecordedBoxes boxes;
    SetResourceBase(kEnglishResourceBase);
    ProgressDialog dialog(false, kAppName);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // No is tried first, because a Yes would disable Cancel and stop further questions.
    boxes.answer = kIdNo;
    // Escape reaches reject(), which asks through the recorded box instead of closing the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(boxes.requests.size(), size_t(1));
    QCOMPARE(boxes.requests[0].text,
             QStringLiteral("Setup has not completed installing the software.\n"
                            "Are you sure you want to cancel?"));
    QCOMPARE(boxes.requests[0].style, kMbIconQuestion | kMbYesNo);
    QCOMPARE(boxes.requests[0].owner, &dialog);
    // The question carries the window's title, not the default "Error".
    QCOMPARE(boxes.requests[0].caption, kAppName);
    // After No the button stays enabled, so the next Escape can ask again.
    QVERIFY(!dialog.CancelRequested());
    boxes.answer = kIdYes;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(boxes.requests.size(), size_t(2));
    QVERIFY(dialog.CancelRequested());
    QVERIFY(!dialog.Control(2)->isEnabled());
    QVERIFY(dialog.isVisible());  // the dialog itself stays
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(boxes.requests.size(), size_t(2));  // Cancel is off: nothing more to ask
    SetResourceBase(kJapaneseResourceBase);
  }

  void initializingDialog_data() { destinationControls_data(); }
  void initializingDialog() {
    QFETCH(bool, japanese);
    InitializingDialog dialog(japanese);
    // One size in units serves both languages; the pixels differ with the font.
    QCOMPARE(dialog.size(), DialogUnitsToPixels(QSize(192, 33), SetupDialogFont(japanese)));
    QCOMPARE(dialog.ControlText(InitializingDialog::kMessage),
             japanese ? QStringLiteral("Setup 初期化中\nしばらくお待ちください ...")
                      : QStringLiteral("Initializing Setup\nJust a moment please ..."));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Escape must not close this dialog while the installer is still starting.
    QVERIFY(dialog.isVisible());
    SaveShot(&dialog, QStringLiteral("dialog8_") + LanguageName(japanese));
  }

  void setupMessagesFormatInTheirLanguage() {
    RecordedBoxes boxes;
    SetResourceBase(kEnglishResourceBase);
    // The values fill the string in order: the drive, the free space and the space needed.
    ShowSetupMessage(nullptr, kMsgNotEnoughSpace, std::string("Quavlet Setup"),
                     kMbIconInformation | kMbTaskModal, {"/home", 300L, 400L});
    // No caption is given, so the default one of the active language is used.
    ShowSetupMessage(nullptr, kMsgScriptNotFound, std::nullopt, kMbIconStop | kMbTaskModal,
                     {"/media/SETUPE.INF"});
    // Switched between calls to show that text and default caption follow the base active at the
    // time of each call.
    SetResourceBase(kJapaneseResourceBase);
    ShowSetupMessage(nullptr, kMsgIllegalScript, std::nullopt, kMbIconStop, {"[Dirs"});
    QCOMPARE(boxes.requests.size(), size_t(3));
    QCOMPARE(boxes.requests[0].text,
             QStringLiteral("Drive /home: contains 300K of free disk space.\n"
                            "Setup requires a minimum of 400K.\nPlease select another drive."));
    QCOMPARE(boxes.requests[0].style, kMbIconInformation | kMbTaskModal);
    QCOMPARE(boxes.requests[1].caption, QStringLiteral("Error"));
    QCOMPARE(boxes.requests[1].text,
             QStringLiteral("The /media/SETUPE.INF file cannot be found.\n"
                            "Please verify the distribution diskette."));
    QCOMPARE(boxes.requests[2].caption, QStringLiteral("エラー"));
    QCOMPARE(boxes.requests[2].text, QStringLiteral("スクリプトの記述が不正です。\n[Dirs"));
  }

  // The installer's boxes are in its dialog font, with the button texts of
  // the active language.
  void setupMessagesUseTheDialogFontAndLanguage() {
    RecordedBoxes boxes;
    QWidget owner;
    // English comes first, which makes request 1 the Japanese one in the checks below and leaves
    // the Japanese base active at the end.
    for (bool japanese : {false, true}) {
      SetResourceBase(japanese ? kJapaneseResourceBase : kEnglishResourceBase);
      ShowSetupMessage(&owner, kMsgCancelQuestion, std::nullopt, kMbIconQuestion | kMbYesNo);
    }
    QCOMPARE(boxes.requests.size(), size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
      const bool japanese = i == 1;
      QCOMPARE(boxes.requests[i].owner, &owner);
      QCOMPARE(boxes.requests[i].japanese, japanese);
      // The style used here has no modality flag, so the request must not ask to block other
      // windows.
      QVERIFY(!boxes.requests[i].blockAllWindows);
      // Leaves the slot if no font is set, before the next line dereferences it.
      QVERIFY(boxes.requests[i].font.has_value());
      QCOMPARE(*boxes.requests[i].font, SetupDialogFont(japanese));
    }
  }

  // The real message box: icon, buttons, default button and the answers.
  void realMessageBoxes_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QStringList>("buttons");
    // Positions in this table count the buttons from the left, starting at 0.
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    // Expects the first button as default but clicks the second, so the answer must come from the
    // click.
    QTest::newRow("yes/no, No") << (kMbYesNo | kMbIconQuestion) << false
                                << QStringList{"&Yes", "&No"} << 0 << 1 << kIdNo
                                << int(QMessageBox::Question);
    QTest::newRow("retry/cancel, Retry") << (kMbRetryCancel | kMbIconInformation) << false
                                         << QStringList{"&Retry", "Cancel"} << 0 << 0 << kIdRetry
                                         << int(QMessageBox::Information);
    QTest::newRow("ok, stop") << (kMbOk | kMbIconStop | kMbTaskModal) << false
                              << QStringList{"OK"} << 0 << 0 << kIdOk
                              << int(QMessageBox::Critical);
    // The second-button flag moves the default to No at position 1, while the click goes to Yes at
    // position 0.
    QTest::newRow("japanese yes/no, second default")
        << (kMbYesNo | kMbIconQuestion | kMbDefButton2) << true
        << QStringList{"はい(&Y)", "いいえ(&N)"} << 1 << 0 << kIdYes << int(QMessageBox::Question);
    QTest::newRow("ok/cancel, Cancel") << (kMbOkCancel | kMbIconExclamation) << false
                                       << QStringList{"OK", "Cancel"} << 0 << 1 << kIdCancel
                                       << int(QMessageBox::Warning);
  }
  void realMessageBoxes() {
    QFETCH(unsigned, style);
    QFETCH(bool, japanese);
    QFETCH(QStringList, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(int, click);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QStringList seen;
    QString defaultText;
    int seenIcon = -1;
    QString seenText;
    // No answer provider is installed in this slot, so a real box opens; the callback notes what
    // it shows, then closes it with a click.
    AnswerNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      seenText = box->text();
      seenIcon = int(box->icon());
      std::vector<QAbstractButton*> ordered;
      for (QAbstractButton* b : box->buttons()) ordered.push_back(b);
      // The order of buttons() need not be that on the screen, so they are sorted by x to match
      // the table's positions.
      std::sort(ordered.begin(), ordered.end(),
                [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      for (QAbstractButton* b : ordered) seen << b->text();
      // Stays empty when the box has no default button, and the comparison at the end then fails.
      if (box->defaultButton()) defaultText = box->defaultButton()->text();
      // Runs of other characters become one underscore: the row "yes/no, No" is saved as
      // message_yes_no_no.
      SaveShot(box, QStringLiteral("message_%1").arg(QString::fromLatin1(QTest::currentDataTag()).toLower()).replace(
                        QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_")));
      // Comes last, since the click ends the box whose details were read above.
      ordered[static_cast<std::size_t>(click)]->click();
    });
    const QString text = japanese ? QString::fromStdString(LoadSetupString(kMsgCancelQuestion, 0))
                                  : QStringLiteral("Question?");
    // Blocks until the callback's click, so the noted values are complete when they are compared.
    int result = ShowSetupMessageBox(nullptr, text,
                                     QStringLiteral("Caption"), style, japanese);
    QCOMPARE(result, answer);
    QCOMPARE(seenText, text);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seen, buttons);
    QCOMPARE(defaultText, buttons[defaultIndex]);
  }
};

// Supplies a main() with the QApplication that widgets need. The moc file is included below
// because the test class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SetupDialogsTest)
#include "setup_dialogs_test.moc"
