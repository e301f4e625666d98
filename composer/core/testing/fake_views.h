// Recording fakes of the view interfaces: they keep what the core shows, so
// tests can look at it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "composer/core/song/song_model.h"
#include "composer/core/views.h"

namespace composer::core::testing {

class FakeSongMap : public SongMapView {
 public:
  int CurrentRow() const override { return row; }
  int CurrentColumn() const override { return column; }
  void SetCurrentCell(int r, int c) override {
    row = r;
    column = c;
  }
  void SetCellText(int r, int c, const std::string& t) override { text.at(r).at(c) = t; }
  // What a cell shows.
  std::string CellText(int r, int c) const { return text.at(r).at(c); }
  Picture CellPicture(int r, int c) const { return picture.at(r).at(c); }
  void SetCellPicture(int r, int c, const Picture& p) override { picture.at(r).at(c) = p; }
  void SetScrollPosition(int top, int left) override {
    topRow = top;
    leftColumn = left;
  }

  std::array<std::array<std::string, MapColumns>, MapRows> text;
  std::array<std::array<Picture, MapColumns>, MapRows> picture;
  int row = 1;
  int column = 1;
  int topRow = 1;
  int leftColumn = 1;
};

class RecordingPrompter : public MessagePrompter {
 public:
  struct Shown {
    std::string text;
    int style;
    std::string title;
  };
  int ShowMessage(const std::string& text, int style, const std::string& title) override {
    shown.push_back({text, style, title});
    return answer;
  }
  std::vector<Shown> shown;
  int answer = kIdOk;
};

class RecordingPointer : public PointerView {
 public:
  void SetPointer(int shape) override { shapes.push_back(shape); }
  std::vector<int> shapes;
};

class RecordingMessageBar : public MessageBar {
 public:
  void ShowInfo(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class RecordingCaptions : public CaptionSink {
 public:
  struct Caption {
    std::string control;
    int index;
    std::string text;
  };
  void SetCaption(std::string_view control, int index, const std::string& text) override {
    captions.push_back({std::string(control), index, text});
  }
  // The last caption set on a control; "<unset>" when none was.
  std::string Get(std::string_view control, int index = kNoIndex) const {
    for (auto it = captions.rbegin(); it != captions.rend(); ++it)
      if (it->control == control && it->index == index) return it->text;
    return "<unset>";
  }
  std::vector<Caption> captions;
};

class FakeWindow : public WindowPlacementView {
 public:
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  int FrameHeight() const override { return frameHeight; }
  PixelRect Placement() const override { return rect; }
  void SetPlacement(const PixelRect& r) override {
    rect = r;
    ++placements;
  }
  bool IsMinimized() const override { return minimized; }
  bool IsMaximized() const override { return maximized; }

  int screenWidth = 1024;
  int screenHeight = 768;
  int frameHeight = 40;
  PixelRect rect{58, 112, 505, 416};
  int placements = 0;
  bool minimized = false;
  bool maximized = false;
};

class FakeTempoSlider : public TempoSliderView {
 public:
  int Tempo() const override { return value; }
  void SetTempo(int tempo) override {
    value = tempo;
    set.push_back(tempo);
  }
  int value = 120;
  std::vector<int> set;
};

}  // namespace composer::core::testing
