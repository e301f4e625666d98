#include <QApplication>
#include <QDir>
#include <QtTest>

#include "composer/core/song/instruments.h"
#include "composer/ui/icons/frm_icons.h"
#include "platform/widgets/classic_look.h"

using composer::ui::FrmIcons;

class FrmIconsTest : public QObject {
  Q_OBJECT
 private slots:
  void maximumFollowsTheHeight_data();
  void maximumFollowsTheHeight();
  void sheetHoldsEveryIconInItsRow();
  void shrinkingLowersTheValueFirst();
  void pressedIconShowsItsName();
  void nameAtTheRightEdgeMeetsTheScrollBar();
  void oneWindowOnly();
};

// A height of 3980 gives 160 - 3860 / 48 = 79.58, so 80. The two halves work as a pair: rounding
// half up would fail on 78.5, and rounding half down would fail on 79.5.
void FrmIconsTest::maximumFollowsTheHeight_data() {
  QTest::addColumn<double>("height");
  QTest::addColumn<int>("maximum");
  QTest::newRow("design") << 3980.0 << 80;
  QTest::newRow("78.5 to even") << 4032.0 << 78;
  QTest::newRow("79.5 to even") << 3984.0 << 80;
  QTest::newRow("whole sheet") << 7800.0 << 0;
  QTest::newRow("taller") << 9000.0 << 0;
}

void FrmIconsTest::maximumFollowsTheHeight() {
  QFETCH(double, height);
  QFETCH(int, maximum);
  QCOMPARE(FrmIcons::MaximumForHeight(height), maximum);
}

void FrmIconsTest::sheetHoldsEveryIconInItsRow() {
  FrmIcons w;
  QCOMPARE(static_cast<int>(w.imgInstIcon.size()), composer::core::kIconCount);
  // Row 3 (guitars) starts with 24 in column 0; 31 is its eighth.
  QCOMPARE(w.imgInstIcon[24]->pos(), QPoint(16, 8 + 32 * 3));
  // Cells are 40 by 32 pixels from a corner at (16, 8), so this icon sits at (296, 104).
  QCOMPARE(w.imgInstIcon[31]->pos(), QPoint(16 + 40 * 7, 8 + 32 * 3));
  // Row 14: the drum sets in columns 0-5, "none" in column 7.
  QCOMPARE(w.imgInstIcon[1048]->pos(), QPoint(16 + 40 * 5, 8 + 32 * 14));
  QCOMPARE(w.imgInstIcon[128]->pos(), QPoint(16 + 40 * 7, 8 + 32 * 14));
  QCOMPARE(w.imgInstIcon[128]->property("tag").toString(), QStringLiteral("none"));
  QCOMPARE(w.imgInstIcon[0]->size(), QSize(32, 32));
}

// Scrolls to the end, then makes the window 522 pixels tall, which is 7830 twips and enough for
// the whole sheet. The value and the sheet's position must drop to 0 with the maximum, or the
// sheet would stay shifted up.
void FrmIconsTest::shrinkingLowersTheValueFirst() {
  FrmIcons w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.vsbInstIcons->maximum(), FrmIcons::MaximumForHeight(w.height() * 15.0));
  w.vsbInstIcons->setValue(w.vsbInstIcons->maximum());
  // One step is 48 twips or 3.2 pixels, so a value of 80 puts the sheet at y = -256.
  QCOMPARE(w.pctIcons->y(), qRound(-48.0 * w.vsbInstIcons->value() / 15.0));
  w.resize(w.width(), 7800 / 15 + 2);
  QTRY_COMPARE(w.vsbInstIcons->maximum(), 0);
  QCOMPARE(w.vsbInstIcons->value(), 0);
  QCOMPARE(w.pctIcons->y(), 0);
  QCOMPARE(w.pctIcons->height(), w.height());
}

void FrmIconsTest::pressedIconShowsItsName() {
  FrmIcons w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QLabel* none = w.imgInstIcon[128];
  QTest::mousePress(none, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(w.lblInstIcon->isVisible());
  QCOMPARE(w.lblInstIcon->text(), QStringLiteral(" none "));
  QCOMPARE(w.lblInstIcon->y(), none->y() + none->height());
  QTest::mouseRelease(none, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(!w.lblInstIcon->isVisible());
  QLabel* piano = w.imgInstIcon[0];
  // This press is not released, so the name is still showing when the window is grabbed below.
  QTest::mousePress(piano, Qt::RightButton, {}, QPoint(5, 5));
  QCOMPARE(w.lblInstIcon->text(), QStringLiteral(" Piano "));
  QCOMPARE(w.lblInstIcon->x(), piano->x());
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(w.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/icon-sheet.png")));
}

// The press is sent straight to the label, so it works although the icon at x = 296 lies outside a
// window 200 pixels wide.
void FrmIconsTest::nameAtTheRightEdgeMeetsTheScrollBar() {
  FrmIcons w;
  w.resize(200, 300);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QLabel* gun = w.imgInstIcon[127];  // column 7, beyond the visible sheet
  QTest::mousePress(gun, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(w.lblInstIcon->x() + w.lblInstIcon->width(), w.vsbInstIcons->x());
  QTest::mouseRelease(gun, Qt::LeftButton, {}, QPoint(5, 5));
  w.resize(w.minimumWidth(), 300);
  QTRY_COMPARE(w.width(), w.minimumWidth());
  QTest::mousePress(w.imgInstIcon[19], Qt::LeftButton, {}, QPoint(5, 5));  // a long name
  // A name moved left to clear the scroll bar stops at 0 and does not go negative.
  QCOMPARE(w.lblInstIcon->x(), 0);
}

void FrmIconsTest::oneWindowOnly() {
  QWidget owner;
  FrmIcons* a = FrmIcons::ShowSheet(&owner);
  FrmIcons* b = FrmIcons::ShowSheet(&owner);
  QCOMPARE(a, b);
  QCOMPARE(owner.findChildren<FrmIcons*>().size(), 1);
  a->close();
  // The deletion may need the event loop, hence the retry. Neither a nor b may be used after this.
  QTRY_VERIFY(owner.findChildren<FrmIcons*>().isEmpty());
  FrmIcons* c = FrmIcons::ShowSheet(&owner);
  QVERIFY(c != nullptr);
  QCOMPARE(c->vsbInstIcons->value(), 0);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::widgets::ApplyClassicLook(app);
  FrmIconsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frm_icons_test.moc"
