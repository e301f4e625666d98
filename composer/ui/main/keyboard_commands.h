// The song from the keyboard alone, beside the mouse's ways: F6 moves
// between the song map and the palette; on the palette Left and Right go
// from category to category, Space previews the category's phrase and
// Shift+F10 or the Menu key opens its phrase menu; on the song map
// Shift+F10 or the Menu key opens the current cell's phrase menu, Delete
// empties the current cell and Insert puts a palette phrase into it.
//
// Insert takes the category whose palette icon last had the focus or a
// click, except on the Bass and Drums tracks, which take their own
// category's phrase; where that cannot be, the message bar says why.
#pragma once

#include <QObject>

#include "composer/core/common/texts.h"
#include "composer/core/phrases/phrase_library.h"

class QKeyEvent;
class QShortcut;

namespace composer::ui {

class FrmMain;
class SongMapEditor;
class PlaybackControl;

class KeyboardCommands : public QObject {
  Q_OBJECT
 public:
  KeyboardCommands(FrmMain& window, SongMapEditor& editor, PlaybackControl& playback, const core::Texts& texts,
                   const core::PhraseLibrary& library);

  // The category whose palette icon last had the focus or a click; -1
  // before any had.
  int PaletteCategory() const { return paletteCategory_; }
  // The category Insert takes on track `row`: the track's own on Bass and
  // Drums, else `paletteCategory` (-1 when there is none).
  static int InsertCategory(int row, int paletteCategory);

  // F6: from the palette to the song map, from anywhere else to the
  // palette icon last used.
  void SwitchPane();
  // Insert on the song map.
  void InsertIntoCurrentCell();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PaletteKey(int category, const QKeyEvent& key);
  bool SongMapKey(const QKeyEvent& key);

  FrmMain& w_;
  SongMapEditor& editor_;
  PlaybackControl& playback_;
  const core::Texts& texts_;
  const core::PhraseLibrary& library_;
  QShortcut* switchPane_ = nullptr;
  int paletteCategory_ = -1;
};

// Shift+F10 and the Menu key: the keys that open a context menu.
bool IsContextMenuKey(const QKeyEvent& key);

}  // namespace composer::ui
