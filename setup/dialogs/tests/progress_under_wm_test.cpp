// The progress dialog under a real X window manager (run by
// under_window_manager.sh inside a private Xvfb): every time it is shown for
// a phase, and above all when it is hidden after one phase and shown at once
// for the next, the window manager has it framed, mapped and in the normal
// state before the disk prompt opens above it, and it stays so while the
// prompt is up.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "setup/dialogs/insert_disk_dialog.h"
#include "setup/dialogs/progress_dialog.h"

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, std::strlen(name), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The first 32-bit value of a window's property; nullopt when it has none
// (or the window is gone).
std::optional<std::uint32_t> Property32(xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      Connection(), xcb_get_property(Connection(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
  std::optional<std::uint32_t> value;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return value;
}

// What the window manager has made of a window, as one line to compare and
// print: "managed" when the window exists, is viewable, stands in a frame of
// the window manager (its parent is not the root) and its WM_STATE is
// NormalState.
std::string WindowManagerView(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attributes) return "no such window";
  const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  const bool framed = tree && tree->parent != tree->root;
  std::free(tree);
  std::optional<std::uint32_t> state = Property32(window, Atom("WM_STATE"));
  if (viewable && framed && state == 1u) return "managed";
  // Appended piece by piece: GCC 12 at -O3 takes a literal put before a
  // temporary string for an overlapping copy.
  std::string view = viewable ? "viewable" : "not viewable";
  view += framed ? ", framed" : ", no frame";
  view += ", WM_STATE ";
  view += state ? std::to_string(*state) : std::string("none");
  return view;
}

bool OnScreen(QWidget* w) { return w->windowHandle() && w->windowHandle()->isExposed(); }

// Handles events until `done` holds or `ms` have passed.
bool WaitFor(int ms, const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.hasExpired(ms)) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace

class ProgressUnderWindowManagerTest : public QObject {
  Q_OBJECT

  // The dialog as the window manager sees it, checked again and again for
  // `ms` (a window manager that loses a window does so a moment after the
  // client mapped it); the first view that is not "managed", else
  // "managed".
  static std::string StaysManaged(QWidget* w, int ms) {
    QElapsedTimer timer;
    timer.start();
    std::string view;
    do {
      view = WindowManagerView(static_cast<xcb_window_t>(w->winId()));
      if (view != "managed") break;
      QTest::qWait(20);
    } while (!timer.hasExpired(ms));
    return view;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(Connection(), "not on an X display: run under under_window_manager.sh");
    // A window manager answers: it frames and manages a window shown here.
    // A window mapped while the window manager is still starting may be
    // missed by it, so each try shows a new one. (Placed by the program:
    // twm lets the user place a window that has no position of its own.)
    QElapsedTimer timer;
    timer.start();
    bool managed = false;
    while (!managed && !timer.hasExpired(30000)) {
      QWidget probe;
      probe.setGeometry(10, 10, 100, 60);
      probe.show();
      managed = WaitFor(2000, [&] { return WindowManagerView(static_cast<xcb_window_t>(probe.winId())) == "managed"; });
    }
    QVERIFY2(managed, "no window manager manages windows on this display");
  }

  // The run's sequence, many times over: the directory phase's showing,
  // the dialog hidden and shown at once for the copy phase, then the disk
  // prompt above it.
  void managedWhenThePromptOpens_data() {
    QTest::addColumn<bool>("japanese");
    QTest::newRow("English") << false;
    QTest::newRow("Japanese") << true;
  }
  void managedWhenThePromptOpens() {
    QFETCH(bool, japanese);
    setup::ProgressDialog progress(japanese, QStringLiteral("Quavlet Setup"));
    for (int round = 1; round <= 12; ++round) {
      std::string where = "round ";
      where += std::to_string(round);
      QVERIFY2(progress.ShowForPhase(), (where + ": not on the screen for the directory phase").c_str());
      const std::string shown = StaysManaged(&progress, 100);
      QVERIFY2(shown == "managed", (where + ": the progress dialog shown is " + shown).c_str());
      progress.hide();
      QVERIFY2(progress.ShowForPhase(), (where + ": not on the screen for the copy phase").c_str());
      setup::InsertDiskDialog prompt(japanese, QStringLiteral("Quavlet Setup"), QStringLiteral("\"Quavlet Disk 2\""),
                                     QStringLiteral("/media/disk1"), &progress);
      prompt.open();
      QVERIFY2(WaitFor(5000, [&] { return OnScreen(&prompt); }), (where + ": the prompt did not open").c_str());
      QCOMPARE(Property32(static_cast<xcb_window_t>(prompt.winId()), XCB_ATOM_WM_TRANSIENT_FOR),
               std::optional<std::uint32_t>(static_cast<std::uint32_t>(progress.winId())));
      const std::string view = StaysManaged(&progress, 400);
      QVERIFY2(view == "managed", (where + ": the progress dialog under the prompt is " + view).c_str());
      prompt.done(1);
      progress.hide();
    }
  }
};

QTEST_MAIN(ProgressUnderWindowManagerTest)

#include "progress_under_wm_test.moc"
