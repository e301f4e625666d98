// What the composer core needs from its windows. The windows implement
// these interfaces; the core never sees a widget. Every interface has a
// do-nothing implementation (NullViews), so the core also runs without
// windows (command-line export, tests of code that does not look at them).
#pragma once

#include <string>
#include <string_view>

#include "platform/widgets/message_box_codes.h"

namespace composer::core {

// A picture: the name of an image resource (an instrument icon is
// "inst<N>", the resource ":/icons/inst<N>.svg"); empty = no picture.
using Picture = std::string;

// The song-map grid (grdSongMap): 7 rows by 41 columns, row 0 and column 0
// the headings. The grid only shows the song: what a cell shows is set from
// the song model, which holds it, and never read back.
class SongMapView {
 public:
  virtual ~SongMapView() = default;
  virtual int CurrentRow() const = 0;
  virtual int CurrentColumn() const = 0;
  virtual void SetCurrentCell(int row, int column) = 0;
  virtual void SetCellText(int row, int column, const std::string& text) = 0;
  virtual void SetCellPicture(int row, int column, const Picture& picture) = 0;
  // Scrolls so that `topRow` is the first visible row and `leftColumn` the
  // first visible column below and right of the headings.
  virtual void SetScrollPosition(int topRow, int leftColumn) = 0;
  // Empties every cell below and right of the headings (rows 1 to rows - 1,
  // columns 1 to columns - 1): no picture, no text. By default each cell in
  // turn, row by row, as SetCellPicture and SetCellText with empty values
  // would; a grid that can empty its cells at once does it in one step.
  virtual void ClearCells(int rows, int columns);
};

// Message box styles and answers, as Windows numbers them (kMbYesNo,
// kIdYes, ...).
using namespace platform::widgets::message_box_codes;

// Modal message boxes.
class MessagePrompter {
 public:
  virtual ~MessagePrompter() = default;
  // Shows `text` with `style` (buttons + icon + default button, the Windows
  // numbers) under `title` and returns the answer (kIdOk, kIdYes, ...).
  virtual int ShowMessage(const std::string& text, int style, const std::string& title) = 0;
};

// The mouse pointer over the program's windows (PointerBusy, PointerDefault).
class PointerView {
 public:
  virtual ~PointerView() = default;
  virtual void SetPointer(int shape) = 0;
};

// The main window's message bar (sspInfo).
class MessageBar {
 public:
  virtual ~MessageBar() = default;
  virtual void ShowInfo(const std::string& text) = 0;
};

// Captions of named controls of one window: menus of the main window
// ("mnuFile", "mnuFileItem" with its index, ...) or the controls of the
// settings dialog ("frmSetting", "lblCaption", ...). `index` is the
// control-array index, kNoIndex for a single control.
inline constexpr int kNoIndex = -1;
class CaptionSink {
 public:
  virtual ~CaptionSink() = default;
  virtual void SetCaption(std::string_view control, int index, const std::string& text) = 0;
};

// Left, top, width, height in pixels.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The main window's placement on the screen.
class WindowPlacementView {
 public:
  virtual ~WindowPlacementView() = default;
  virtual int ScreenWidth() const = 0;   // pixels
  virtual int ScreenHeight() const = 0;  // pixels
  // Outer height minus inner (client) height, in pixels.
  virtual int FrameHeight() const = 0;
  virtual PixelRect Placement() const = 0;
  virtual void SetPlacement(const PixelRect& rect) = 0;
  virtual bool IsMinimized() const = 0;
  virtual bool IsMaximized() const = 0;
};

// The tempo slider (hsbTempo).
class TempoSliderView {
 public:
  virtual ~TempoSliderView() = default;
  virtual int Tempo() const = 0;
  virtual void SetTempo(int tempo) = 0;
};

// The sequencer's open device, as the MIDI file utilities meet it: they
// close it before they touch a file it may hold.
class PlayDeviceView {
 public:
  virtual ~PlayDeviceView() = default;
  // True when the device is open on `path` (compared ignoring ASCII case).
  virtual bool IsOpenOn(std::string_view path) const = 0;
  // Closes the device when one is open; `procedure` names the caller in a
  // report should the sequencer bridge fail.
  virtual void Close(std::string_view procedure) = 0;
};

// The progress of a long piece of work (rendering a song to audio) as a
// dialog that can be cancelled. Advance is called often while the work
// runs, with the part done (0 to 1); its answer false cancels the work.
class AudioProgressView {
 public:
  virtual ~AudioProgressView() = default;
  virtual void Start(const std::string& text) = 0;
  virtual bool Advance(double fraction) = 0;
  virtual void Finish() = 0;
};

// The main window's side as one bundle; members never null.
struct Views {
  Views();
  SongMapView* songMap;
  MessagePrompter* prompter;
  PointerView* pointer;
  MessageBar* messageBar;
  CaptionSink* mainMenu;
  WindowPlacementView* mainWindow;
  TempoSliderView* tempoSlider;
  PlayDeviceView* playDevice;
};

// Do-nothing views: a song map and a slider that remember nothing, a
// prompter that answers OK, a window on a 640 x 480 screen.
SongMapView& NullSongMap();
MessagePrompter& NullPrompter();
PointerView& NullPointer();
MessageBar& NullMessageBar();
CaptionSink& NullCaptions();
WindowPlacementView& NullWindow();
TempoSliderView& NullTempoSlider();
// No device is ever open.
PlayDeviceView& NullPlayDevice();

}  // namespace composer::core
