#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

using namespace platform::widgets;

namespace {

// What a real box looked like while it was open.
struct SeenBox {
  bool shown = false;
  QStringList buttons;  // left to right
  QString defaultButton;
  QString text;
  QString caption;
  // No QMessageBox icon has this value, so an unseen box cannot pass for one with NoIcon, which is
  // 0.
  int icon = -1;
  Qt::TextFormat format = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
  // Kept only for comparing addresses.
  QWidget* parent = nullptr;
  QFont font;
  QString styleName;
  QColor face;
};

// Buttons of a box from left to right.
std::vector<QAbstractButton*> ButtonsLeftToRight(QMessageBox* box) {
  std::vector<QAbstractButton*> buttons;
  for (QAbstractButton* b : box->buttons()) buttons.push_back(b);
  // Sorted by position, because Qt arranges buttons by role and not in the order they were added.
  // The positions mean something only once the box is laid out, so this is called while it is
  // open.
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  return buttons;
}

// Once the next box is open, notes what it shows and hands it to `act`;
// a box that `act` leaves open fails the test and is closed with its
// first button.
void OnNextBox(SeenBox& seen, std::function<void(QMessageBox*)> act) {
  // A zero timer waits for the next event loop, which is the one box.exec() starts. It must be
  // armed just before ShowMessageBox: any event processing in between would fire it with no box
  // open. `seen` is held by reference and has to outlive the box, while `act` is copied.
  QTimer::singleShot(0, [&seen, act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Leaves `shown` false, which the tests check before they trust the other fields.
    if (!box) return;
    seen.shown = true;
    for (QAbstractButton* b : ButtonsLeftToRight(box)) seen.buttons << b->text();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = int(box->icon());
    seen.format = box->textFormat();
    seen.modality = box->windowModality();
    seen.parent = box->parentWidget();
    seen.font = box->font();
    seen.styleName = box->style()->name();
    seen.face = box->palette().color(QPalette::Window);
    // The box lives on the stack of ShowMessageBox and may be gone when the second timer fires;
    // the guard is null by then.
    QPointer<QMessageBox> guard(box);
    act(box);
    // Runs after `act` has had its effect. If the box is still the active modal widget, nothing
    // else would end exec() and the test would hang.
    QTimer::singleShot(0, [guard] {
      if (guard && QApplication::activeModalWidget() == guard) {
        // Clicked before QFAIL, because QFAIL returns from this lambda at once and would leave the
        // box open.
        ButtonsLeftToRight(guard).front()->click();
        QFAIL("the box stayed open");
      }
    });
  });
}

QString ScreenshotDir() {
  // With the variable set to "build/bin" the pictures go to "build/screenshots/widgets"; without
  // it the path starts from the current directory.
  QString bin = qEnvironmentVariable("QUAVLET_BIN_DIR", QStringLiteral("."));
  QString dir = QDir(bin).filePath(QStringLiteral("../screenshots/widgets"));
  QDir().mkpath(dir);
  return QDir::cleanPath(dir);
}

}  // namespace

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    // Runs after failed tests too, so a provider that refers to a finished test's local variables
    // is never called by the next one.
    SetMessageBoxAnswerProvider(nullptr);
    SetMessageBoxesJapanese(false);
  }

  // Buttons, their texts in both languages, the default button and the
  // answer of the button clicked.
  void boxShowsButtonsAndAnswersTheOneClicked_data() {
    // Column names and types must match the QFETCH lines of the test below.
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::newRow("ok") << kMbOk << false << QStringList{"OK"} << "OK" << "OK" << kIdOk
                        << int(QMessageBox::NoIcon);
    QTest::newRow("ok/cancel, cancel")
        << (kMbOkCancel | kMbIconExclamation) << false << QStringList{"OK", "Cancel"} << "OK"
        << "Cancel" << kIdCancel << int(QMessageBox::Warning);
    // Shows that the default counts along the style's own order: kMbDefButton3 is index 2 of
    // Abort, Retry, Ignore, so Ignore is the default although it stands in the middle on screen.
    QTest::newRow("abort/retry/ignore, ignore, third default")
        << (kMbAbortRetryIgnore | kMbIconStop | kMbDefButton3) << false
        << QStringList{"&Retry", "&Ignore", "&Abort"} << "&Ignore" << "&Ignore" << kIdIgnore
        << int(QMessageBox::Critical);
    QTest::newRow("abort/retry/ignore, abort")
        << kMbAbortRetryIgnore << false << QStringList{"&Retry", "&Ignore", "&Abort"} << "&Abort"
        << "&Abort" << kIdAbort << int(QMessageBox::NoIcon);
    // The style is 0x0123: 3 chooses the buttons, 2 the question icon and 1 the second button, No.
    QTest::newRow("yes/no/cancel, no, second default")
        << (kMbYesNoCancel | kMbIconQuestion | kMbDefButton2) << false
        << QStringList{"&Yes", "&No", "Cancel"} << "&No" << "&No" << kIdNo
        << int(QMessageBox::Question);
    QTest::newRow("yes/no, yes") << (kMbYesNo | kMbIconInformation) << false
                                 << QStringList{"&Yes", "&No"} << "&Yes" << "&Yes" << kIdYes
                                 << int(QMessageBox::Information);
    QTest::newRow("retry/cancel, retry")
        << kMbRetryCancel << false << QStringList{"&Retry", "Cancel"} << "&Retry" << "&Retry"
        << kIdRetry << int(QMessageBox::NoIcon);
    // Index 2 is out of range for two buttons, so Yes becomes the default. The row clicks No,
    // which shows that the answer follows the click and not the default.
    QTest::newRow("default beyond the buttons is the first")
        << (kMbYesNo | kMbDefButton3) << false << QStringList{"&Yes", "&No"} << "&Yes" << "&No"
        << kIdNo << int(QMessageBox::NoIcon);
    QTest::newRow("japanese yes/no/cancel")
        << kMbYesNoCancel << true << QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}
        << "はい(&Y)" << "キャンセル" << kIdCancel << int(QMessageBox::NoIcon);
    // Index 1 is Retry, which is the leftmost button on screen.
    QTest::newRow("japanese abort/retry/ignore, retry")
        << (kMbAbortRetryIgnore | kMbDefButton2) << true
        << QStringList{"再試行(&R)", "無視(&I)", "中止(&A)"} << "再試行(&R)" << "再試行(&R)"
        << kIdRetry << int(QMessageBox::NoIcon);
  }
  void boxShowsButtonsAndAnswersTheOneClicked() {
    QFETCH(unsigned, style);
    QFETCH(bool, japanese);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(QString, click);
    QFETCH(int, answer);
    QFETCH(int, icon);
    SeenBox seen;
    // Capturing by reference is fine here, since the callback runs while ShowMessageBox is still
    // on the stack.
    OnNextBox(seen, [&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons())
        if (b->text() == click) b->click();
    });
    // Returns only after the callback above has clicked a button.
    int got = ShowMessageBox(nullptr, QStringLiteral("Insert the disk."),
                             QStringLiteral("Quavlet Setup"), style, japanese);
    // Checked first, so that a box that never opened is reported as such and not as a wrong button
    // list.
    QVERIFY(seen.shown);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.defaultButton, defaultButton);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.caption, QStringLiteral("Quavlet Setup"));
    QCOMPARE(got, answer);
  }

  // Enter presses the default button; Escape and closing the box answer
  // Cancel where there is one, the only button of a one-button box, No in
  // a Yes/No box and Abort in an Abort/Retry/Ignore box; a box ended
  // without any button answers Cancel.
  void keysAndClosingAnswer_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    // Index 1 of Yes, No, Cancel is No, and Enter presses it.
    QTest::newRow("enter, second default") << (kMbYesNoCancel | kMbDefButton2) << "enter" << kIdNo;
    QTest::newRow("escape, ok") << kMbOk << "escape" << kIdOk;
    QTest::newRow("escape, ok/cancel") << kMbOkCancel << "escape" << kIdCancel;
    QTest::newRow("escape, yes/no/cancel") << kMbYesNoCancel << "escape" << kIdCancel;
    QTest::newRow("escape, retry/cancel") << kMbRetryCancel << "escape" << kIdCancel;
    // ShowMessageBox sets no escape button for this style; the answer comes from Qt's own choice.
    QTest::newRow("escape, yes/no") << kMbYesNo << "escape" << kIdNo;
    QTest::newRow("escape, abort/retry/ignore") << kMbAbortRetryIgnore << "escape" << kIdAbort;
    QTest::newRow("close, ok") << kMbOk << "close" << kIdOk;
    QTest::newRow("close, yes/no/cancel") << kMbYesNoCancel << "close" << kIdCancel;
    QTest::newRow("close, yes/no") << kMbYesNo << "close" << kIdNo;
    // reject() ends the box with no button clicked, so ShowMessageBox falls back to its escape
    // button, here the only one.
    QTest::newRow("no button, ok") << kMbOk << "reject" << kIdOk;
    QTest::newRow("no button, ok/cancel") << kMbOkCancel << "reject" << kIdCancel;
    // With no click and no escape button set, the last fallback answers Cancel, although the box
    // has no such button. Compare the "close" row above, where Qt picks No.
    QTest::newRow("no button, yes/no") << kMbYesNo << "reject" << kIdCancel;
  }
  void keysAndClosingAnswer() {
    QFETCH(unsigned, style);
    QFETCH(QString, how);
    QFETCH(int, answer);
    SeenBox seen;
    // `how` is captured by value, so the callback does not depend on the fetched variable.
    OnNextBox(seen, [how](QMessageBox* box) {
      if (how == "enter") QTest::keyClick(box, Qt::Key_Return);
      if (how == "escape") QTest::keyClick(box, Qt::Key_Escape);
      if (how == "close") box->close();
      // Unlike close(), this does not go through the escape button.
      if (how == "reject") box->reject();
    });
    int got = ShowMessageBox(nullptr, QStringLiteral("Quit?"), QStringLiteral("Quavlet"), style);
    QVERIFY(seen.shown);
    QCOMPARE(got, answer);
  }

  // The owner is the box's parent; the box waits for the owner alone
  // unless the style, the request or a missing owner asks for the whole
  // program. The text is never read as markup; the font and the classic
  // look are the box's.
  void boxBelongsToItsOwnerAndKeepsItsText_data() {
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<bool>("blockAllWindows");
    QTest::addColumn<int>("modality");
    // The one row where only the owner waits: it has an owner, no modal bit in the style and no
    // request for all windows. The other rows change one of these at a time.
    QTest::newRow("owner") << true << kMbOk << false << int(Qt::WindowModal);
    QTest::newRow("owner, task modal") << true << (kMbOk | kMbTaskModal) << false
                                       << int(Qt::ApplicationModal);
    QTest::newRow("owner, system modal") << true << (kMbOk | kMbSystemModal) << false
                                         << int(Qt::ApplicationModal);
    QTest::newRow("owner, all windows asked") << true << kMbOk << true << int(Qt::ApplicationModal);
    QTest::newRow("no owner") << false << kMbOk << false << int(Qt::ApplicationModal);
  }
  void boxBelongsToItsOwnerAndKeepsItsText() {
    QFETCH(bool, withOwner);
    QFETCH(unsigned, style);
    QFETCH(bool, blockAllWindows);
    QFETCH(int, modality);
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    // This wait processes events, so it has to come before OnNextBox is armed; otherwise the timer
    // would fire here with no box open.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(13);
    MessageBoxRequest request;
    request.owner = withOwner ? &owner : nullptr;
    // The tags would vanish if the text were read as rich text.
    request.text = QStringLiteral("<b>song</b>.qvl\ncannot be read.");
    request.caption = QStringLiteral("Quavlet");
    request.style = style;
    request.blockAllWindows = blockAllWindows;
    request.font = font;
    SeenBox seen;
    OnNextBox(seen, [](QMessageBox* box) { ButtonsLeftToRight(box).front()->click(); });
    QCOMPARE(ShowMessageBox(request), kIdOk);
    QVERIFY(seen.shown);
    QCOMPARE(int(seen.modality), modality);
    // Without an owner the parent must be null, even though another window is on screen.
    QCOMPARE(seen.parent, withOwner ? &owner : nullptr);
    QCOMPARE(seen.text, request.text);
    // text() returns the string as it was set in either format, so this line is what proves that
    // the tags are shown literally.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.font.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(seen.font.pointSize(), 13);
    // Compared in lower case, so the capitals in Qt's style name do not matter.
    QCOMPARE(seen.styleName.toLower(), QStringLiteral("windows"));
    QCOMPARE(seen.face, QColor(192, 192, 192));
  }

  // Without a font in the request the box takes the application's.
  void boxWithoutFontTakesTheApplicationsFont() {
    SeenBox seen;
    OnNextBox(seen, [](QMessageBox* box) { ButtonsLeftToRight(box).front()->click(); });
    ShowMessageBox(nullptr, QStringLiteral("Done."), QStringLiteral("Quavlet"), kMbOk);
    QVERIFY(seen.shown);
    // Compares only the families and the size, not the whole QFont.
    QCOMPARE(seen.font.families(), QApplication::font().families());
    QCOMPARE(seen.font.pointSizeF(), QApplication::font().pointSizeF());
  }

  // A picture of a Japanese and an English box for a person to look at.
  void boxesPhotographed() {
    for (bool japanese : {false, true}) {
      SeenBox seen;
      QImage shot;
      OnNextBox(seen, [&shot](QMessageBox* box) {
        shot = box->grab().toImage();
        ButtonsLeftToRight(box).back()->click();
      });
      MessageBoxRequest request;
      request.text = japanese ? QStringLiteral("曲が変更されています。\n保存しますか？")
                              : QStringLiteral("Song Map is changed.\nDo you want to save changes ?");
      request.caption = QStringLiteral("Quavlet");
      request.style = kMbYesNoCancel | kMbIconExclamation;
      request.japanese = japanese;
      request.font = WindowFont(QStringLiteral("MS Sans Serif"), 8.25);
      ShowMessageBox(request);
      QVERIFY(seen.shown);
      QVERIFY(!shot.isNull());
      // The face of the box is the classic grey.
      QCOMPARE(shot.pixelColor(2, shot.height() / 2), QColor(192, 192, 192));
      QVERIFY(shot.save(ScreenshotDir() + (japanese ? "/message_ja.png" : "/message_en.png")));
    }
  }

  // The provider answers every box in place of a person and sees the
  // whole request; no box opens. An empty provider brings the boxes back.
  void providerAnswersWithoutShowing() {
    // The provider below refers to this list, so the list must exist for as long as the provider
    // can be called.
    std::vector<MessageBoxRequest> asked;
    SetMessageBoxAnswerProvider([&](const MessageBoxRequest& r) {
      asked.push_back(r);
      // The list already holds the current request, so its size is 1 for the first box and 2 for
      // the second. Two different answers show that both calls return what the provider said.
      return asked.size() == 1 ? kIdRetry : kIdNo;
    });
    bool opened = false;
    // A box opened by mistake would start an event loop, and this timer would find it there. If
    // none opens, the timer waits for processEvents below.
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    // Never shown; the test only compares its address.
    QWidget owner;
    MessageBoxRequest request;
    request.owner = &owner;
    request.text = QStringLiteral("Insert disk 2.");
    request.caption = QStringLiteral("Setup");
    request.style = kMbRetryCancel | kMbIconInformation;
    request.japanese = true;
    request.font = QFont(QStringLiteral("IPAGothic"));
    QCOMPARE(ShowMessageBox(request), kIdRetry);
    QCOMPARE(ShowMessageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("Quavlet"),
                            kMbYesNoCancel | kMbIconQuestion),
             kIdNo);
    // Lets the waiting timer fire. Without this `opened` would stay false whether or not the timer
    // had looked.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(asked.size(), std::size_t(2));
    QCOMPARE(asked[0].owner, &owner);
    QCOMPARE(asked[0].text, QStringLiteral("Insert disk 2."));
    QCOMPARE(asked[0].caption, QStringLiteral("Setup"));
    QCOMPARE(asked[0].style, kMbRetryCancel | kMbIconInformation);
    QVERIFY(asked[0].japanese);
    QVERIFY(asked[0].font.has_value());
    QCOMPARE(asked[1].owner, nullptr);
    QCOMPARE(asked[1].style, kMbYesNoCancel | kMbIconQuestion);
    // The program's language is English here and the request did not ask for Japanese, so the
    // merged value stays false.
    QVERIFY(!asked[1].japanese);
    QVERIFY(!asked[1].font.has_value());

    // nullptr makes an empty std::function, which ShowMessageBox takes as having no provider.
    SetMessageBoxAnswerProvider(nullptr);
    SeenBox seen;
    OnNextBox(seen, [](QMessageBox* box) { ButtonsLeftToRight(box).front()->click(); });
    QCOMPARE(ShowMessageBox(nullptr, QStringLiteral("Done."), QStringLiteral("Quavlet"), kMbOk),
             kIdOk);
    QVERIFY(seen.shown);
    // Still two: the third box went to the screen and not to the old provider.
    QCOMPARE(asked.size(), std::size_t(2));
  }

  // Once the program has chosen Japanese, every box carries the Japanese
  // buttons, also one whose request does not ask for them; the provider
  // sees the request as it is shown. Back in English, the request decides.
  void programLanguageGivesEveryBoxItsButtons_data() {
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QStringList>("buttons");
    // Listed in screen order, as ButtonsLeftToRight returns them.
    const QStringList english{"&Yes", "&No", "Cancel"};
    const QStringList japanese{"はい(&Y)", "いいえ(&N)", "キャンセル"};
    QTest::newRow("english program, english box") << false << false << english;
    QTest::newRow("english program, japanese box") << false << true << japanese;
    // The case that matters most: the request says false, and the program's language alone brings
    // the Japanese buttons.
    QTest::newRow("japanese program, box not asking") << true << false << japanese;
    QTest::newRow("japanese program, japanese box") << true << true << japanese;
  }
  void programLanguageGivesEveryBoxItsButtons() {
    QFETCH(bool, program);
    QFETCH(bool, request);
    QFETCH(QStringList, buttons);
    SetMessageBoxesJapanese(program);
    QCOMPARE(MessageBoxesJapanese(), program);
    SeenBox seen;
    // The rightmost button is Cancel in both languages, so one expected answer serves all the
    // rows.
    OnNextBox(seen, [](QMessageBox* box) { ButtonsLeftToRight(box).back()->click(); });
    QCOMPARE(ShowMessageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("Quavlet"), kMbYesNoCancel, request),
             kIdCancel);
    QVERIFY(seen.shown);
    QCOMPARE(seen.buttons, buttons);
    std::vector<MessageBoxRequest> asked;
    // Installed only after the real box has closed; a provider set earlier would have kept it from
    // opening.
    SetMessageBoxAnswerProvider([&](const MessageBoxRequest& r) {
      asked.push_back(r);
      return kIdYes;
    });
    MessageBoxRequest r;
    r.text = QStringLiteral("Save?");
    r.style = kMbYesNoCancel;
    r.japanese = request;
    QCOMPARE(ShowMessageBox(r), kIdYes);
    QCOMPARE(asked.size(), std::size_t(1));
    // For example, an English program with a Japanese request gives false || true, so the provider
    // sees true.
    QCOMPARE(asked[0].japanese, program || request);
  }

  // The grey palette and the look of one window and its controls.
  void windowTakesTheClassicLook() {
    QPalette p = ClassicPalette();
    QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Button), QColor(192, 192, 192));
    QCOMPARE(p.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    QCOMPARE(p.color(QPalette::Active, QPalette::Dark), QColor(128, 128, 128));
    QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 128));
    QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    // Disabled text is dark grey, while the field behind it stays white, as the next line checks.
    QCOMPARE(p.color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));
    QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));

    QWidget window;
    // The controls are made before ApplyClassicLook, which styles only the children it finds at
    // that moment.
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    QPalette own = ClassicPalette();
    // Differs from ClassicPalette, whose disabled fields are white, so the check below can tell
    // which palette the window took.
    own.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
    ApplyClassicLook(&window, own);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(window.palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(edit->style()->name().toLower(), QStringLiteral("windows"));
    // The same object and not merely the same kind: a window and its controls share one style.
    QCOMPARE(button->style(), window.style());
    // Called again with the default palette, which replaces the window's own one, so disabled
    // fields are white again.
    ApplyClassicLook(&window);
    QCOMPARE(window.palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
  }

  // The program's look: style, palette, default font and the substitutes
  // for the faces the layouts were made for.
  void programTakesTheClassicLook() {
    // QTEST_MAIN creates the application object; the cast fails if it is not a QApplication.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QVERIFY(app);
    // Changes the whole application. cleanup does not undo it, so tests that run later in the same
    // process see this look.
    ApplyClassicLook(*app);
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(192, 192, 192));
    // (Qt keeps substitutes in lower case; font matching ignores case.)
    QCOMPARE(QFont::substitute(QStringLiteral("Times New Roman")).toLower(), QStringLiteral("liberation serif"));
    QCOMPARE(QFont::substitute(QStringLiteral("MS Sans Serif")).toLower(), QStringLiteral("liberation sans"));
    QCOMPARE(QFont::substitute(QStringLiteral("System")).toLower(), QStringLiteral("liberation sans"));
    // The requested face stays first in the list; the substitute follows it.
    QCOMPARE(QApplication::font().families().first(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(QApplication::font().pointSizeF(), 8.25);
  }

  // Fonts name the face, then its substitute, then the Japanese face for
  // the characters the Latin faces lack.
  void windowFontsNameTheirFaces_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("resolved");  // what a Latin text is drawn in
    QTest::newRow("serif") << "Times New Roman" << false
                           << QStringList{"Times New Roman", "Liberation Serif", "IPAGothic"} << "Liberation Serif";
    QTest::newRow("system, bold") << "System" << true << QStringList{"System", "Liberation Sans", "IPAGothic"}
                                  << "Liberation Sans";
    QTest::newRow("sans") << "MS Sans Serif" << false
                          << QStringList{"MS Sans Serif", "Liberation Sans", "IPAGothic"} << "Liberation Sans";
  }
  void windowFontsNameTheirFaces() {
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(QStringList, families);
    QFETCH(QString, resolved);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ApplyClassicLook(*app);  // the substitutes
    QFont font = WindowFont(face, 9.75, bold);
    QCOMPARE(QFontInfo(font).family(), resolved);
    QStringList seen = font.families();
    for (QString& family : seen) family = family.toLower();
    for (QString& family : families) family = family.toLower();
    QCOMPARE(seen, families);
    QCOMPARE(font.pointSizeF(), 9.75);
    QCOMPARE(font.bold(), bold);
  }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
