#include <QtTest>

#include "composer/core/common/paths.h"
#include "composer/core/common/texts.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/playback_control.h"
#include "composer/ui/main/tests/fake_engines.h"

using composer::ui::FrmMain;
using composer::ui::PlaybackControl;
using composer::ui::testing::FakePlayback;
namespace core = composer::core;

namespace {

struct Fixture {
  core::Texts texts;
  core::Song song;
  core::PhraseLibrary library;
  core::Settings settings;
  core::MergedRange range;
  core::PlayRange playRange;
  FrmMain window;
  FakePlayback engine;
  PlaybackControl control;
  Fixture()
      : window(texts, song, library, settings),
        engine(range),
        control(window, composer::ui::PlaybackContext{texts, song, library, settings, range, playRange}, engine) {
    core::LoadEnglishTexts(texts, window, window);
    window.SetGridSize(1);
    window.show();
    control.SetStartValues();
  }
  // Puts a phrase into a cell as the song map's editing does.
  void Place(int row, int column, const std::string& path) {
    song.CellPath[row][column] = path;
    window.SetCellText(row, column, core::DisplayName(path));
  }
  // A point inside a cell (or heading) in the song map's viewport.
  QPoint CellPoint(int row, int column) const {
    int x = window.ColumnLeft(column) - window.grdSongMap->x() + 3;
    if (column == 0) x = 3;
    int y = window.RowBottom(row) - window.grdSongMap->y() - 3;
    if (row == 0) y = window.grdSongMap->rowHeight(0) / 2;
    return window.grdSongMap->viewport()->mapFrom(window.grdSongMap, QPoint(x, y));
  }
  // Play from `column` as the user does: select it, let the idle tick take
  // it as the start frame, press Play, and let the first playing tick pass.
  void PlayFrom(int column) {
    window.SetCurrentCell(1, column);
    control.TimerTick();
    window.sscPlayStop->click();
    control.TimerTick();
  }
  int Span(int column) const { return window.grdSongMap->colWidth(column) + window.grdSongMap->gridLineWidth(); }
  bool PictureIs(const QPixmap& shown, const QPixmap& expected) const {
    return shown.toImage() == expected.toImage();
  }
};

}  // namespace

class PlaybackControlTest : public QObject {
  Q_OBJECT
 private slots:
  void timerIntervals_data();
  void timerIntervals();
  void playMergesAndPlaysFromStartFrame();
  void failedPlayLeavesMessageAndMixValid();
  void pointerMovesAcrossFramesAndScrolls();
  void pointerInFirstBar();
  void pointerInFrameAndOnPalette();
  void lampBlinksEveryBeat();
  void stopReturnsCurrentColumn();
  void rewindGoesToFrameOne();
  void repeatRestartsSong();
  void previewsEndWithFinished_data();
  void previewsEndWithFinished();
  void phraseNamesShowWithTheirAmpersands();
  void emptyTargetsDoNothing();
  void resetFileGuardsEverything();
  void playButtonPictures();
  void shiftClickSetsAndClearsTheRange();
  void escClearsTheRangeUnlessADragEnds();
  void playStopsAtTheRangesEnd();
  void repeatRunsPassAfterPass();
  void anEditInTheRunIsHeardFromTheNextSeam();
  void theLastMergedPassCuesTheNextPasses();
  void aRepeatedTracksPassesFollowOnWithoutAGap();
};

// Below 175 a tick is a sixteenth: 60000 / 120 / 4 = 125 ms. From 175 on it is an eighth and the
// step doubles: 60000 / 175 / 2 gives 171 ms. The rows 174 and 175 hold the two sides of that
// change.
void PlaybackControlTest::timerIntervals_data() {
  QTest::addColumn<int>("tempo");
  QTest::addColumn<int>("interval");
  QTest::addColumn<int>("step");
  QTest::newRow("120") << 120 << 125 << 1;
  QTest::newRow("174") << 174 << 86 << 1;
  QTest::newRow("175") << 175 << 171 << 2;
  QTest::newRow("280") << 280 << 107 << 2;
  QTest::newRow("30") << 30 << 500 << 1;
}

void PlaybackControlTest::timerIntervals() {
  QFETCH(int, tempo);
  QFETCH(int, interval);
  QFETCH(int, step);
  Fixture f;
  QCOMPARE(PlaybackControl::TimerInterval(tempo), interval);
  // Moves to another tempo first, so that the call under test is a real change in the 120 row too,
  // which is the tempo the window starts with. Clearing the calls then leaves just the one from
  // the second SetTempo.
  f.window.SetTempo(tempo == 120 ? 121 : 120);
  f.engine.calls.clear();
  f.window.SetTempo(tempo);
  QCOMPARE(f.window.tmrTempo->interval(), interval);
  QCOMPARE(f.control.TickStep, step);
  QCOMPARE(f.window.sspTempo->caption(), QStringLiteral("Tempo: %1").arg(tempo));
  QCOMPARE(f.engine.calls, std::vector<std::string>{"SetPlayTempo " + std::to_string(tempo)});
}

void PlaybackControlTest::playMergesAndPlaysFromStartFrame() {
  Fixture f;
  f.Place(1, 3, "/data/gtfunk.mid");
  f.window.SetCurrentCell(1, 3);
  f.control.TimerTick();  // nothing open: the start frame follows the column
  QCOMPARE(f.control.StartFrame, 3);
  f.window.sscPlayStop->click();
  // Play runs from the start frame to frame 40, although frame 3 alone holds a phrase.
  QCOMPARE(f.engine.Commands(), (std::vector<std::string>{"PlayFrames 3 40"}));
  // Target 0 goes with the whole song, and also with a track heading; a frame or cell preview has
  // its column as the target.
  QCOMPARE(f.window.PlayTarget, 0);
  QCOMPARE(f.window.NowPlayingText, std::string("Song Now Playing."));
  QCOMPARE(f.window.InfoText(), std::string("Song Now Playing."));
  QCOMPARE(f.range.MixValid, int16_t(1));
  // The first tick while playing shows Stop and sets the slider's tempo.
  f.engine.calls.clear();
  f.control.TimerTick();
  QVERIFY(f.PictureIs(f.window.sscPlayStop->picture(), f.window.imgStop));
  QCOMPARE(f.engine.calls.back(), std::string("SetPlayTempo 120"));
}

void PlaybackControlTest::failedPlayLeavesMessageAndMixValid() {
  Fixture f;
  f.window.ShowInfo("before");
  // Makes the fake engine report failure. The click must then leave the earlier message standing,
  // and the range must not count as merged, or the next press would skip the merge.
  f.engine.playFramesResult = -1;
  f.window.sscPlayStop->click();
  QCOMPARE(f.window.InfoText(), std::string("before"));
  QVERIFY(f.window.NowPlayingText.empty());
  QCOMPARE(f.range.MixValid, int16_t(0));
}

void PlaybackControlTest::pointerMovesAcrossFramesAndScrolls() {
  Fixture f;
  f.Place(1, 1, "/data/gtfunk.mid");
  f.window.sscPlayStop->click();
  const int left = f.window.PointerLeftLimit;
  struct Case {
    long position;
    int x;
  };
  // One bar of lead-in, then frame 1, half of it, frame 2.
  const Case cases[] = {{16, left}, {16 + 32, left + 32 * f.Span(1) / 64}, {16 + 64, left + f.Span(1)},
                        {16 + 64 + 16, left + f.Span(1) + 16 * f.Span(2) / 64}};
  for (const Case& c : cases) {
    f.engine.position = c.position;
    f.control.TimerTick();
    QCOMPARE(f.window.PointerPosition, c.x);
    QCOMPARE(f.control.PointerShape, 'V');
  }
  // Past the right edge: the pointer stands there pointing right and the
  // song map scrolls one column each tick.
  QCOMPARE(f.window.grdSongMap->leftCol(), 1);
  // 39 whole frames after the lead-in is the start of frame 40, which lies beyond the visible
  // columns. The position stays the same for both ticks, so the scrolling comes from the ticks and
  // not from a moving song.
  f.engine.position = 16 + 64 * 39;
  f.control.TimerTick();
  QCOMPARE(f.control.PointerShape, 'D');
  QCOMPARE(f.window.PointerPosition, f.window.PointerRightLimit);
  QCOMPARE(f.window.grdSongMap->leftCol(), 2);
  f.control.TimerTick();
  QCOMPARE(f.window.grdSongMap->leftCol(), 3);
}

void PlaybackControlTest::pointerInFirstBar() {
  // StartFrame is the first visible column: the lead-in bar lies left of it.
  Fixture f;
  f.Place(1, 1, "/data/gtfunk.mid");
  f.window.sscPlayStop->click();
  // Position 4 is below 16, so the song is still in its lead-in bar. With the start frame at the
  // left edge there is no column to show that bar in, and the pointer stays at its left limit with
  // its own shape.
  f.engine.position = 4;
  f.control.TimerTick();
  QCOMPARE(f.control.PointerShape, 'E');
  QCOMPARE(f.window.PointerPosition, f.window.PointerLeftLimit);
  // Further right, the pointer waits at the edge of the start frame.
  Fixture g;
  g.Place(1, 3, "/data/gtfunk.mid");
  g.window.SetCurrentCell(1, 3);
  g.control.TimerTick();
  g.window.sscPlayStop->click();
  g.engine.position = 4;
  g.control.TimerTick();
  QCOMPARE(g.control.PointerShape, 'V');
  QCOMPARE(g.window.PointerPosition, g.control.ColumnEdge(3));
  // Columns 1 and 2 lie before frame 3, so its edge is the left limit plus both their spans.
  QCOMPARE(g.control.ColumnEdge(3), g.window.PointerLeftLimit + g.Span(1) + g.Span(2));
}

void PlaybackControlTest::pointerInFrameAndOnPalette() {
  Fixture f;
  f.Place(2, 4, "/data/bsroot.mid");
  f.window.grdSongMap->doubleClicked(f.CellPoint(0, 4));
  QCOMPARE(f.window.PlayTarget, 4);
  // The position counts from the start of the preview, not of the song: 32 past the lead-in is the
  // middle of frame 4, with no earlier frames added.
  f.engine.position = 16 + 32;
  f.control.TimerTick();
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(4) + 32 * f.Span(4) / 64);
  // A palette phrase: the pointer points up and runs over the panel, with
  // the removed lead-in added.
  f.library.SelectedPhrase[2] = "/data/gtfunk.mid";
  f.engine.leadInOfPreview = 16;
  QTest::mouseDClick(f.window.imgInst[2], Qt::LeftButton);
  // Category 2 gives -3. Palette targets are negative, which keeps them apart from frame numbers
  // and from 0.
  QCOMPARE(f.window.PlayTarget, -3);
  QCOMPARE(f.control.PointerShape, 'A');
  QVERIFY(f.PictureIs(f.window.imgPointer->pixmap(), f.window.imgPointerA));
  const int start = f.window.sspPhrase[2]->x() - f.window.sspGrid->x() - 7;
  const int width = f.window.sspPhrase[2]->width();
  // The device is at 16 and 16 units of lead-in were removed, so the place in the full preview is
  // 32. Less the bar of lead-in that leaves 16, a quarter of the panel's width.
  f.engine.position = 16;  // q = 16 with the lead-in taken off
  f.control.TimerTick();
  QCOMPARE(f.window.PointerPosition, start + 16 * width / 64);
  // 160 is far beyond the 64 units of a frame, so the pointer must stop at the panel's right edge.
  f.engine.position = 16 * 10;
  f.control.TimerTick();
  QCOMPARE(f.window.PointerPosition, start + width);
}

void PlaybackControlTest::lampBlinksEveryBeat() {
  for (int tempo : {120, 200}) {
    // A new fixture for each tempo starts the beat count afresh. Nothing is playing here: the lamp
    // runs on the idle ticks as well.
    Fixture f;
    f.window.SetTempo(tempo);
    QStringList seen;
    for (int i = 0; i < 8; ++i) {
      f.control.TimerTick();
      seen << f.window.imgTempo->property("lamp").toString();
      QVERIFY(f.PictureIs(f.window.imgTempo->pixmap(), seen.last() == "red" ? f.window.imgRed : f.window.imgBlack));
    }
    // A beat is four ticks at one sixteenth each, two at one eighth each.
    QStringList expected = tempo < 175 ? QStringList{"red", "red", "black", "black", "red", "red", "black", "black"}
                                       : QStringList{"red", "black", "red", "black", "red", "black", "red", "black"};
    QCOMPARE(seen, expected);
  }
}

void PlaybackControlTest::stopReturnsCurrentColumn() {
  Fixture f;
  f.Place(1, 2, "/data/gtfunk.mid");
  f.PlayFrom(2);
  // The user moves to column 7 during the song. Stop must bring back column 2, where the playback
  // began, so that the next Play repeats the same passage.
  f.window.SetCurrentCell(1, 7);
  f.engine.calls.clear();
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"ClosePlayDevice"});
  QCOMPARE(f.window.CurrentColumn(), 2);
  QCOMPARE(f.window.InfoText(), std::string("Stopped Playing."));
  QVERIFY(f.window.NowPlayingText.empty());
  // Merged for frame 2 and unchanged: ready to play at once.
  QVERIFY(f.PictureIs(f.window.sscPlayStop->picture(), f.window.imgPlay));
}

void PlaybackControlTest::rewindGoesToFrameOne() {
  Fixture f;
  f.Place(1, 5, "/data/gtfunk.mid");
  f.window.grdSongMap->setLeftCol(3);
  f.PlayFrom(5);
  f.window.sscRewind->click();
  QCOMPARE(f.window.CurrentColumn(), 1);
  QCOMPARE(f.window.grdSongMap->leftCol(), 1);
  QCOMPARE(f.window.InfoText(), std::string("Stopped Playing."));
  // Rewind moves the current column at once, but the start frame follows with the next idle tick.
  f.control.TimerTick();
  QCOMPARE(f.control.StartFrame, 1);
}

void PlaybackControlTest::repeatRestartsSong() {
  Fixture f;
  f.settings.RepeatPlayFlag = 1;
  f.Place(1, 2, "/data/gtfunk.mid");
  f.Place(1, 4, "/data/gtfunk.mid");
  f.PlayFrom(2);
  // Passes of frames 2 to 4 (the last that holds a phrase), merged at once.
  QCOMPARE(f.engine.Commands().front(), std::string("PlayRepeated 2 2 4"));
  QCOMPARE(f.window.InfoText(), std::string("Song Now Playing."));
  // Once every merged pass has played, the next merge goes on from the
  // run's first frame, and the current column returns there.
  f.window.SetCurrentCell(1, 9);
  f.engine.mode = "stopped";
  f.engine.calls.clear();
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"PlayRepeated 2 2 4 from 16"});
  QCOMPARE(f.window.CurrentColumn(), 2);
  QCOMPARE(f.window.InfoText(), std::string("Song Now Playing."));
  // Without repeat the first stopped tick closes the device, once.
  Fixture g;
  g.Place(1, 2, "/data/gtfunk.mid");
  g.window.sscPlayStop->click();
  g.control.TimerTick();
  g.engine.mode = "stopped";
  g.engine.calls.clear();
  g.control.TimerTick();
  g.control.TimerTick();
  QCOMPARE(g.engine.Commands(), std::vector<std::string>{"ClosePlayDevice"});
}

void PlaybackControlTest::previewsEndWithFinished_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("call");
  QTest::addColumn<QString>("nowPlaying");
  QTest::addColumn<int>("target");
  QTest::newRow("cell") << 2 << 3 << "PlayPhrase /data/gtfunk.mid" << "Phrase gtFunk Now Playing." << 3;
  QTest::newRow("frame heading") << 0 << 3 << "PlayFrame 3" << "Frame 3 Now Playing." << 3;
  QTest::newRow("track heading") << 2 << 0 << "PlayTrack 2 1" << "Track2 Now Playing." << 0;
  QTest::newRow("bass heading") << 5 << 0 << "PlayTrack 5 1" << "Bass Track Now Playing." << 0;
}

void PlaybackControlTest::previewsEndWithFinished() {
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QString, call);
  QFETCH(QString, nowPlaying);
  QFETCH(int, target);
  Fixture f;
  // Both phrases are needed: a heading or cell with nothing to play starts no preview, and the
  // rows of the table aim at tracks 2 and 5 and frame 3.
  f.Place(2, 3, "/data/gtfunk.mid");
  f.Place(5, 3, "/data/bsroot.mid");
  QTest::mouseDClick(f.window.grdSongMap->viewport(), Qt::LeftButton, {}, f.CellPoint(row, column));
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{call.toStdString()});
  QCOMPARE(QString::fromStdString(f.window.InfoText()), nowPlaying);
  QCOMPARE(f.window.PlayTarget, target);
  // One tick passes while the preview plays, then the engine reports the end. A playback that ends
  // by itself says Finished, while the Play/Stop button says Stopped.
  f.control.TimerTick();
  f.engine.mode = "stopped";
  f.control.TimerTick();
  QCOMPARE(f.window.InfoText(), std::string("Finished Playing."));
  QVERIFY(f.window.NowPlayingText.empty());
  QCOMPARE(f.engine.Commands().back(), std::string("ClosePlayDevice"));
}

// A phrase file's name shows in the bar as the disk spells it: an "&" in it
// is no mnemonic, from the song map and from the palette alike.
void PlaybackControlTest::phraseNamesShowWithTheirAmpersands() {
  Fixture f;
  // The folder has an "&" too, but the bar shows just the file's name. The double "&&" at its end
  // must come out as two characters.
  f.Place(2, 3, "/data/R&B Mix/gtr&b&&.mid");
  QTest::mouseDClick(f.window.grdSongMap->viewport(), Qt::LeftButton, {}, f.CellPoint(2, 3));
  QCOMPARE(f.window.sspInfo->shownCaption(), QStringLiteral("Phrase gtR&b&& Now Playing."));
  f.control.TimerTick();
  f.engine.mode = "stopped";
  f.control.TimerTick();
  f.library.SelectedPhrase[0] = "/data/drrock&roll.mid";
  QTest::mouseDClick(f.window.imgInst[0], Qt::LeftButton);
  QCOMPARE(f.window.sspInfo->shownCaption(), QStringLiteral("Phrase drRock&roll Now Playing."));
}

void PlaybackControlTest::emptyTargetsDoNothing() {
  Fixture f;
  f.Place(2, 3, "/data/gtfunk.mid");
  // An empty cell in a frame that has a phrase elsewhere, the heading of an empty frame, and the
  // heading of an empty track.
  for (QPoint p : {f.CellPoint(1, 3), f.CellPoint(0, 4), f.CellPoint(1, 0)})
    f.window.grdSongMap->doubleClicked(p);
  QTest::mouseDClick(f.window.imgInst[0], Qt::LeftButton);  // no phrase selected
  QVERIFY(f.engine.Commands().empty());
  QVERIFY(f.window.NowPlayingText.empty());
}

void PlaybackControlTest::resetFileGuardsEverything() {
  Fixture f;
  f.Place(2, 3, "/data/gtfunk.mid");
  f.library.SelectedPhrase[0] = "/data/drrock.mid";
  // The target marks the engine's playback as the reset file. While it runs, clicks on Play and
  // Rewind and double clicks on cells and palette must not reach the engine.
  f.window.PlayTarget = PlaybackControl::kResetTarget;
  f.engine.PlaySong("/home/kt_reset.mid");
  f.control.TimerTick();
  f.engine.calls.clear();
  f.window.sscPlayStop->click();
  f.window.sscRewind->click();
  f.window.grdSongMap->doubleClicked(f.CellPoint(2, 3));
  f.window.grdSongMap->doubleClicked(f.CellPoint(0, 3));
  QTest::mouseDClick(f.window.imgInst[0], Qt::LeftButton);
  QVERIFY(f.engine.Commands().empty());
  // When it ends, the device closes without a message.
  f.window.ShowInfo("Now Loading...");
  f.engine.mode = "stopped";
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"ClosePlayDevice"});
  QCOMPARE(f.window.InfoText(), std::string("Now Loading..."));
}

void PlaybackControlTest::playButtonPictures() {
  Fixture f;
  QVERIFY(f.PictureIs(f.window.sscPlayStop->picture(), f.window.imgPlay0));
  f.Place(1, 1, "/data/gtfunk.mid");
  f.window.sscPlayStop->click();
  f.control.TimerTick();
  // The first stopped tick closes the device; only the tick after it is idle and refreshes the
  // button. imgPlay means the merge can be used as it is, imgPlay0 that Play must merge first.
  f.engine.mode = "stopped";
  f.control.TimerTick();
  f.control.TimerTick();  // nothing open: merged for frame 1 and valid
  QVERIFY(f.PictureIs(f.window.sscPlayStop->picture(), f.window.imgPlay));
  QCOMPARE(f.control.PlayButtonReady, 1);
  // A change of the map inside the merged range makes Play merge again.
  core::MarkFrameChanged(f.song, f.range, 1);
  f.control.TimerTick();
  QVERIFY(f.PictureIs(f.window.sscPlayStop->picture(), f.window.imgPlay0));
  QCOMPARE(f.control.PlayButtonReady, 0);
}

// No application object is made here, so the caller must have created its QApplication first: the
// fixtures build widgets. The result is Qt Test's count of failed tests, 0 when all pass.
int RunPlaybackControlTest(int argc, char** argv) {
  PlaybackControlTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "playback_control_test.moc"

void PlaybackControlTest::shiftClickSetsAndClearsTheRange() {
  Fixture f;
  f.window.SetCurrentCell(1, 6);
  f.control.TimerTick();
  QCOMPARE(f.control.StartFrame, 6);
  // From the start frame back to the clicked heading: the current column,
  // and so the start frame, move to the range's first frame.
  QTest::mouseClick(f.window.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.CellPoint(0, 3));
  QCOMPARE(f.playRange.RangeFirst, 3);
  QCOMPARE(f.playRange.RangeLast, 6);
  QCOMPARE(f.window.CurrentColumn(), 3);
  QCOMPARE(f.control.StartFrame, 3);
  QCOMPARE(f.window.InfoText(), std::string("Play Range: Frame 3 - 6"));
  QCOMPARE(f.window.grdSongMap->markedFirst(), 3);
  QCOMPARE(f.window.grdSongMap->markedLast(), 6);
  // A plain click on a heading or a Shift+click on a cell leaves it.
  QTest::mouseClick(f.window.grdSongMap->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellPoint(0, 4));
  QTest::mouseClick(f.window.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.CellPoint(2, 4));
  QCOMPARE(f.playRange.RangeFirst, 3);
  QCOMPARE(f.playRange.RangeLast, 6);
  // Shift+click inside clears it.
  QTest::mouseClick(f.window.grdSongMap->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.CellPoint(0, 5));
  QVERIFY(!f.playRange.IsSet());
  QCOMPARE(f.window.InfoText(), std::string("Play Range is cleared."));
  QVERIFY(f.window.grdSongMap->markedFirst() > f.window.grdSongMap->markedLast());
  // The same in Japanese.
  core::LoadJapaneseTexts(f.texts, f.window, f.window);
  f.control.HeadingShiftClick(8);
  QCOMPARE(f.window.InfoText(), std::string("演奏範囲：フレーム 3 - 8"));
  f.control.HeadingShiftClick(8);
  QCOMPARE(f.window.InfoText(), std::string("演奏範囲を解除しました。"));
}

void PlaybackControlTest::escClearsTheRangeUnlessADragEnds() {
  Fixture f;
  f.control.HeadingShiftClick(4);
  QVERIFY(f.playRange.IsSet());
  // Esc that ends a drag is the drag's.
  f.window.dragManager()->begin(f.window.grdSongMap, QStringLiteral("Eraser"), -1, f.window.imgPlay, QPoint(5, 5));
  QVERIFY(f.window.dragManager()->isDragging());
  QTest::keyClick(f.window.grdSongMap, Qt::Key_Escape);
  QVERIFY(!f.window.dragManager()->isDragging());
  QVERIFY(f.playRange.IsSet());
  QTest::keyClick(f.window.grdSongMap, Qt::Key_Escape);
  QVERIFY(!f.playRange.IsSet());
  QCOMPARE(f.window.InfoText(), std::string("Play Range is cleared."));
}

void PlaybackControlTest::playStopsAtTheRangesEnd() {
  Fixture f;
  f.Place(1, 2, "/data/gtfunk.mid");
  f.window.SetCurrentCell(1, 2);
  f.control.TimerTick();
  f.control.HeadingShiftClick(4);
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands().back(), std::string("PlayFrames 2 4"));
  f.control.TimerTick();
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands().back(), std::string("ClosePlayDevice"));
  // A start frame outside the range plays the song to its end.
  f.PlayFrom(6);
  QCOMPARE(f.engine.Commands().back(), std::string("PlayFrames 6 40"));
}

void PlaybackControlTest::repeatRunsPassAfterPass() {
  Fixture f;
  f.settings.RepeatPlayFlag = 1;
  for (int c = 2; c <= 4; ++c) f.Place(1, c, "/data/gtfunk.mid");
  f.control.HeadingShiftClick(4);  // frames 1 to 4 from start frame 1
  f.control.HeadingShiftClick(2);  // inside: cleared
  f.window.SetCurrentCell(1, 2);
  f.control.TimerTick();
  f.control.HeadingShiftClick(4);  // frames 2 to 4
  f.window.SetCurrentCell(1, 3);   // Play from inside the range
  f.control.TimerTick();
  QCOMPARE(f.control.StartFrame, 3);
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands().back(), std::string("PlayRepeated 3 2 4"));
  QCOMPARE(f.control.Repeat.Passes, 3);
  // The first pass: frames 3 and 4 after the one-bar lead-in.
  f.engine.position = 16 + 64 + 8;
  f.control.TimerTick();
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(4) + 8 * f.Span(4) / 64);
  QCOMPARE(f.window.CurrentColumn(), 3);
  // The second pass runs the whole range: at its frame 3, five sixteenths
  // in, the current column has returned to the range's first frame.
  f.window.SetCurrentCell(1, 9);
  f.engine.position = 16 + 128 + 64 + 5;
  f.control.TimerTick();
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(3) + 5 * f.Span(3) / 64);
  QCOMPARE(f.window.CurrentColumn(), 2);
  QCOMPARE(f.control.PointerShape, 'V');
  // Within the pass the column stays where the user put it.
  f.window.SetCurrentCell(1, 7);
  f.engine.position = 16 + 128 + 130;
  f.control.TimerTick();
  QCOMPARE(f.window.CurrentColumn(), 7);
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(4) + 2 * f.Span(4) / 64);
  // The beat lamp keeps the position's beat: the third sixteenth of a beat
  // is in its black half, whatever the ticks before it.
  f.engine.position = 16 + 128 + 192 + 2;
  f.control.TimerTick();
  QCOMPARE(f.window.imgTempo->property("lamp").toString(), QStringLiteral("black"));
  QCOMPARE(f.window.CurrentColumn(), 2);
  f.engine.position = 16 + 128 + 192 + 4;
  f.control.TimerTick();
  QCOMPARE(f.window.imgTempo->property("lamp").toString(), QStringLiteral("red"));
  // Stop returns to the start frame, and nothing is repeated after it.
  f.engine.calls.clear();
  f.window.sscPlayStop->click();
  QCOMPARE(f.window.CurrentColumn(), 3);
  QVERIFY(!f.control.Repeat.IsSet());
}

void PlaybackControlTest::anEditInTheRunIsHeardFromTheNextSeam() {
  Fixture f;
  f.settings.RepeatPlayFlag = 1;
  for (int c = 2; c <= 3; ++c) f.Place(1, c, "/data/gtfunk.mid");
  f.Place(1, 9, "/data/gtfunk.mid");
  f.window.SetCurrentCell(1, 2);
  f.control.TimerTick();
  f.control.HeadingShiftClick(3);
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands().back(), std::string("PlayRepeated 2 2 3"));
  QCOMPARE(f.control.Repeat.Passes, 3);
  // Outside the range an edit changes nothing of what plays.
  f.Place(2, 9, "/data/gtfunk.mid");
  f.engine.position = 16 + 128 + 1;  // the first seam
  f.engine.calls.clear();
  f.control.TimerTick();
  QVERIFY(f.engine.Commands().empty());
  // Inside it, the passes after the one playing are merged again and cued
  // in at the next seam; the play goes on, unopened.
  f.engine.position = 16 + 128 + 20;
  f.Place(3, 2, "/data/gtfunk.mid");
  f.engine.cueResult = 9;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 3 2"});
  QCOMPARE(f.control.Repeat.Passes, 9);
  f.engine.calls.clear();
  f.engine.position = 16 + 256 + 3;
  f.control.TimerTick();
  QVERIFY(f.engine.Commands().empty());
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(2) + 3 * f.Span(2) / 64);
  QCOMPARE(f.window.InfoText(), std::string("Song Now Playing."));
  // A cue that comes when the play is past the seam goes to the next one.
  f.Place(4, 3, "/data/gtfunk.mid");
  f.engine.cueResult = 0;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 3 3"});
  f.engine.calls.clear();
  f.engine.position = 16 + 384 + 1;
  f.engine.cueResult = 11;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 3 4"});
  QCOMPARE(f.control.Repeat.Passes, 11);
  // A follow-on that failed (its error shown) is not tried again until the
  // map changes.
  f.engine.calls.clear();
  f.Place(5, 3, "/data/gtfunk.mid");
  f.engine.cueResult = -1;
  f.control.TimerTick();
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 3 4"});
}

// With repeat on, a track heading's preview repeats as the song does: its
// passes, from the start frame to the track's last phrase, follow one
// another, and a follow-on goes on with the track alone.
void PlaybackControlTest::aRepeatedTracksPassesFollowOnWithoutAGap() {
  Fixture f;
  f.settings.RepeatPlayFlag = 1;
  f.Place(2, 3, "/data/gtfunk.mid");
  f.Place(2, 4, "/data/gtfunk.mid");
  f.Place(1, 9, "/data/gtfunk.mid");
  f.window.SetCurrentCell(1, 3);
  f.control.TimerTick();
  f.engine.repeatedPasses = 2;
  QTest::mouseDClick(f.window.grdSongMap->viewport(), Qt::LeftButton, {}, f.CellPoint(2, 0));
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"PlayRepeated 3 3 4 track 2"});
  QCOMPARE(f.window.InfoText(), std::string("Track2 Now Playing."));
  QCOMPARE(f.window.PlayTarget, 0);
  f.engine.calls.clear();
  f.engine.position = 16 + 128 + 5;  // the second pass, the last merged
  f.engine.cueResult = 30;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 3 4 2 track 2"});
  QCOMPARE(f.window.CurrentColumn(), 3);  // back at the start frame, as each pass begins
  // A play whose cue failed and that came to its end goes on from the
  // seam, with the track.
  f.engine.calls.clear();
  f.engine.mode = "stopped";
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"PlayRepeated 3 3 4 track 2 from 16"});
  // Without repeat the preview is the track's own, once (from the start
  // frame the stop returned to).
  f.window.sscPlayStop->click();
  f.settings.RepeatPlayFlag = 0;
  f.control.TimerTick();
  f.engine.calls.clear();
  QTest::mouseDClick(f.window.grdSongMap->viewport(), Qt::LeftButton, {}, f.CellPoint(2, 0));
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"PlayTrack 2 3"});
}

void PlaybackControlTest::theLastMergedPassCuesTheNextPasses() {
  Fixture f;
  f.settings.RepeatPlayFlag = 1;
  f.Place(1, 2, "/data/gtfunk.mid");
  f.window.SetCurrentCell(1, 2);
  f.control.TimerTick();
  f.control.HeadingShiftClick(2);  // a range of one frame
  f.engine.repeatedPasses = 2;
  f.window.sscPlayStop->click();
  QCOMPARE(f.engine.Commands().back(), std::string("PlayRepeated 2 2 2"));
  f.engine.calls.clear();
  f.engine.position = 16 + 10;  // the first pass: one more merged after it
  f.control.TimerTick();
  QVERIFY(f.engine.Commands().empty());
  f.engine.position = 16 + 64 + 10;  // the last merged pass
  f.engine.cueResult = 40;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 2 2"});
  QCOMPARE(f.control.Repeat.Passes, 40);
  f.engine.calls.clear();
  f.engine.position = 16 + 39 * 64 + 10;
  f.control.TimerTick();
  QCOMPARE(f.engine.Commands(), std::vector<std::string>{"CueRepeated 2 2 40"});
  QCOMPARE(f.window.PointerPosition, f.control.ColumnEdge(2) + 10 * f.Span(2) / 64);
}
