// The song map's edit history: undo and redo of every change of the cells
// and the title, whatever made it (a drop, the eraser, the clipboards, the
// cell phrase menu, the shaker, the frame commands, the title editor).
//
// An edit is taken as one step: its snapshot of the song before and after
// (cells with their icons, and the title). Undo puts the cells of the
// step's "before" back, and the title when the step changed it; redo puts
// its "after" back. The grid is drawn again from the song for every cell
// that changes. Both mark the frames they change against the last merged
// range, and the document counts as changed exactly when its cells differ
// from those last loaded or saved. The tempo and the clipboards are not
// part of it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "composer/core/song/merged_range.h"
#include "composer/core/song/song_model.h"
#include "composer/core/views.h"

namespace composer::core {

// The song as it stands; what the grid shows of it is drawn from it.
struct SongSnapshot {
  Song song;
};

class EditHistory {
 public:
  // Steps kept; the oldest drop off beyond it.
  static constexpr std::size_t kMaxSteps = 100;

  // The state before an edit, taken by Begin and handed back to Commit.
  struct Pending {
    std::shared_ptr<const SongSnapshot> before;
    bool open = false;
  };

  // Forgets every step; the song as it stands is the saved state (New,
  // Open).
  void Reset(const Song& song);
  // The song as it stands is the saved state; the steps stay (Save, Save
  // As).
  void MarkSaved(const Song& song);

  Pending Begin(const Song& song) const;
  // Records the edit since Begin as one step, unless it changed nothing.
  // The steps that could be redone are dropped. True when recorded.
  bool Commit(Pending& pending, const Song& song);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }

  // Takes the last step back (Undo) or does the last undone step again
  // (Redo), drawing the cells it changes in `grid`. False when there is
  // none. `song.MapChanged` afterwards says whether the cells differ from
  // the saved state.
  bool Undo(Song& song, SongMapView& grid, MergedRange& range);
  bool Redo(Song& song, SongMapView& grid, MergedRange& range);

 private:
  struct Step {
    std::shared_ptr<const SongSnapshot> before;
    std::shared_ptr<const SongSnapshot> after;
  };
  void Apply(const SongSnapshot& target, bool takeTitle, Song& song, SongMapView& grid, MergedRange& range) const;
  // Takes the last step of `from` back (or again) and hands it to `to`.
  bool Move(std::deque<Step>& from, std::deque<Step>& to, bool back, Song& song, SongMapView& grid,
            MergedRange& range);

  friend class EditScope;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  int openScopes_ = 0;
  std::shared_ptr<const SongSnapshot> saved_ = std::make_shared<SongSnapshot>();
};

// Takes the song as it stands.
SongSnapshot TakeSnapshot(const Song& song);
// True when a cell differs in its path, category, missing mark or icon.
bool SameCell(const Song& a, const Song& b, int row, int column);
bool SameCells(const Song& a, const Song& b);

// One edit as one step: begun when made, recorded when it goes out of
// scope (or at Commit). Nested edits belong to the outermost one.
class EditScope {
 public:
  EditScope(EditHistory& history, const Song& song);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;
  void Commit();

 private:
  EditHistory& history_;
  const Song& song_;
  EditHistory::Pending pending_;
  bool outermost_ = false;
};

}  // namespace composer::core
