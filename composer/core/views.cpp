#include "composer/core/views.h"

namespace composer::core {

// Both loops start at 1 and stop before the bound, so the headings stay. For 7 rows and 41 columns
// that is 6 times 40, or 240 cells. A bound of 1 or less clears nothing.
void SongMapView::ClearCells(int rows, int columns) {
  const Picture noPicture;
  const std::string noText;
  for (int row = 1; row < rows; ++row)
    for (int column = 1; column < columns; ++column) {
      // Both setters are virtual, so the derived grid's own versions run.
      SetCellPicture(row, column, noPicture);
      SetCellText(row, column, noText);
    }
}

namespace {

class NullSongMapView final : public SongMapView {
 public:
  int CurrentRow() const override { return 1; }
  int CurrentColumn() const override { return 1; }
  void SetCurrentCell(int, int) override {}
  void SetCellText(int, int, const std::string&) override {}
  void SetCellPicture(int, int, const Picture&) override {}
  void SetScrollPosition(int, int) override {}
  void ClearCells(int, int) override {}
};

class NullMessagePrompter final : public MessagePrompter {
 public:
  // The answer is OK even for a yes/no box, so it equals neither kIdYes nor kIdNo.
  int ShowMessage(const std::string&, int, const std::string&) override { return kIdOk; }
};

class NullPointerView final : public PointerView {
 public:
  void SetPointer(int) override {}
};

class NullMessageBarView final : public MessageBar {
 public:
  void ShowInfo(const std::string&) override {}
};

class NullCaptionSink final : public CaptionSink {
 public:
  void SetCaption(std::string_view, int, const std::string&) override {}
};

class NullWindowPlacement final : public WindowPlacementView {
 public:
  int ScreenWidth() const override { return 640; }
  int ScreenHeight() const override { return 480; }
  int FrameHeight() const override { return 0; }
  PixelRect Placement() const override { return {}; }
  void SetPlacement(const PixelRect&) override {}
  bool IsMinimized() const override { return false; }
  bool IsMaximized() const override { return false; }
};

class NullTempoSliderView final : public TempoSliderView {
 public:
  int Tempo() const override { return 120; }
  void SetTempo(int) override {}
};

}  // namespace

SongMapView& NullSongMap() {
  // A local static is built on first use, so the accessor also works during the start-up of other
  // files. All callers share it, which does no harm because it holds no data.
  static NullSongMapView v;
  return v;
}
MessagePrompter& NullPrompter() {
  static NullMessagePrompter v;
  return v;
}
PointerView& NullPointer() {
  static NullPointerView v;
  return v;
}
MessageBar& NullMessageBar() {
  static NullMessageBarView v;
  return v;
}
CaptionSink& NullCaptions() {
  static NullCaptionSink v;
  return v;
}
WindowPlacementView& NullWindow() {
  static NullWindowPlacement v;
  return v;
}
TempoSliderView& NullTempoSlider() {
  static NullTempoSliderView v;
  return v;
}

namespace {

class NullPlayDeviceView : public PlayDeviceView {
 public:
  bool IsOpenOn(std::string_view) const override { return false; }
  void Close(std::string_view) override {}
};

}  // namespace

PlayDeviceView& NullPlayDevice() {
  static NullPlayDeviceView v;
  return v;
}

// The pointers are borrowed: Views deletes nothing, and a view put in place of one of these has to
// outlive its use here.
Views::Views()
    : songMap(&NullSongMap()),
      prompter(&NullPrompter()),
      pointer(&NullPointer()),
      messageBar(&NullMessageBar()),
      mainMenu(&NullCaptions()),
      mainWindow(&NullWindow()),
      tempoSlider(&NullTempoSlider()),
      playDevice(&NullPlayDevice()) {}

}  // namespace composer::core
