#include "composer/ui/main/keyboard_commands.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

#include "composer/core/song/song_model.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/playback_control.h"
#include "composer/ui/main/song_map_editor.h"

namespace composer::ui {

bool IsContextMenuKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

KeyboardCommands::KeyboardCommands(FrmMain& window, SongMapEditor& editor, PlaybackControl& playback,
                                   const core::Texts& texts, const core::PhraseLibrary& library)
    : QObject(&window), w_(window), editor_(editor), playback_(playback), texts_(texts), library_(library) {
  switchPane_ = new QShortcut(QKeySequence(Qt::Key_F6), &w_);
  switchPane_->setContext(Qt::WindowShortcut);
  connect(switchPane_, &QShortcut::activated, this, &KeyboardCommands::SwitchPane);
  w_.grdSongMap->installEventFilter(this);
  for (QLabel* icon : w_.imgInst) icon->installEventFilter(this);
}

int KeyboardCommands::InsertCategory(int row, int paletteCategory) {
  if (row == core::RowBass) return core::CatBass;
  if (row == core::RowDrums) return core::CatDrums;
  return paletteCategory;
}

void KeyboardCommands::SwitchPane() {
  if (w_.FocusedPaletteIcon() >= 0) {
    // The song map may be disabled by an open phrase menu only while that
    // menu has the focus, which it does not now.
    w_.grdSongMap->setEnabled(true);
    w_.grdSongMap->setFocus(Qt::TabFocusReason);
    return;
  }
  w_.FocusPaletteIcon(paletteCategory_ < 0 ? 0 : paletteCategory_);
}

void KeyboardCommands::InsertIntoCurrentCell() {
  const int t = w_.CurrentRow();
  if (!core::IsMapCell(t, w_.CurrentColumn())) return;
  const int k = InsertCategory(t, paletteCategory_);
  if (k < 0) {
    w_.ShowInfo(texts_.HintInsertNoIcon);
  } else if (!core::TrackAccepts(k, t)) {
    w_.ShowInfo(core::WithName(texts_.HintInsertRefused, texts_.CategoryName[static_cast<size_t>(k)]));
  } else if (library_.SelectedPhrase[k].empty()) {
    w_.ShowInfo(texts_.CategoryName[static_cast<size_t>(k)] + texts_.HintNoPhrase);
  } else {
    editor_.PutPalettePhrase(k);
  }
}

bool KeyboardCommands::PaletteKey(int category, const QKeyEvent& key) {
  const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right)) {
    const int next = category + (key.key() == Qt::Key_Left ? -1 : 1);
    if (next >= 0 && next < core::CategoryCount) w_.FocusPaletteIcon(next);
    return true;
  }
  if (plain && key.key() == Qt::Key_Space) {
    playback_.InstDoubleClick(category);
    return true;
  }
  if (IsContextMenuKey(key)) {
    if (!w_.IsPhraseMenuOpen(category)) {
      w_.OpenOrClosePhraseMenu(category);
      if (w_.IsPhraseMenuOpen(category)) w_.ShowInfo(w_.PhraseMenuHint());
    }
    return true;
  }
  return false;
}

bool KeyboardCommands::SongMapKey(const QKeyEvent& key) {
  const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && key.key() == Qt::Key_Delete) {
    editor_.DeleteCurrentCell();
    return true;
  }
  if (plain && key.key() == Qt::Key_Insert) {
    InsertIntoCurrentCell();
    return true;
  }
  if (IsContextMenuKey(key)) {
    editor_.OpenCellMenu(w_.CurrentRow(), w_.CurrentColumn());
    return true;
  }
  return false;
}

bool KeyboardCommands::eventFilter(QObject* o, QEvent* e) {
  for (int i = 0; i < core::CategoryCount; ++i) {
    if (o != w_.imgInst[i]) continue;
    // A focus or a click makes the icon's category the one Insert takes,
    // and the icon the palette's stop when tabbing.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
      paletteCategory_ = i;
      w_.SetPaletteTabStop(i);
    } else if (e->type() == QEvent::KeyPress) {
      return PaletteKey(i, *static_cast<QKeyEvent*>(e));
    }
    return false;
  }
  if (o == w_.grdSongMap && e->type() == QEvent::KeyPress) return SongMapKey(*static_cast<QKeyEvent*>(e));
  return false;
}

}  // namespace composer::ui
