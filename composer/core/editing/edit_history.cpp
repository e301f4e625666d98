#include "composer/core/editing/edit_history.h"

#include <new>
#include <utility>

namespace composer::core {

SongSnapshot TakeSnapshot(const Song& song, const SongMapView& grid) {
  SongSnapshot s;
  s.song = song;
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col) {
      s.picture[row][col] = grid.CellPicture(row, col);
      s.text[row][col] = grid.CellText(row, col);
    }
  return s;
}

bool SameCell(const SongSnapshot& a, const SongSnapshot& b, int row, int column) {
  return a.song.CellPath[row][column] == b.song.CellPath[row][column] &&
         a.song.CellCategory[row][column] == b.song.CellCategory[row][column] &&
         a.song.CellMissing[row][column] == b.song.CellMissing[row][column] &&
         a.picture[row][column] == b.picture[row][column] && a.text[row][column] == b.text[row][column];
}

bool SameCells(const SongSnapshot& a, const SongSnapshot& b) {
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col)
      if (!SameCell(a, b, row, col)) return false;
  return true;
}

void EditHistory::Reset(const Song& song, const SongMapView& grid) {
  undo_.clear();
  redo_.clear();
  saved_ = std::make_shared<SongSnapshot>(TakeSnapshot(song, grid));
}

void EditHistory::MarkSaved(const Song& song, const SongMapView& grid) {
  saved_ = std::make_shared<SongSnapshot>(TakeSnapshot(song, grid));
}

EditHistory::Pending EditHistory::Begin(const Song& song, const SongMapView& grid) const {
  return Pending{std::make_shared<SongSnapshot>(TakeSnapshot(song, grid)), true};
}

bool EditHistory::Commit(Pending& pending, const Song& song, const SongMapView& grid) {
  if (!pending.open || !pending.before) return false;
  pending.open = false;
  auto after = std::make_shared<SongSnapshot>(TakeSnapshot(song, grid));
  std::shared_ptr<const SongSnapshot> before = std::move(pending.before);
  const bool sameTitle = before->song.SongTitle == after->song.SongTitle;
  if (sameTitle && SameCells(*before, *after)) return false;
  // Consecutive steps share the snapshot between them.
  if (!undo_.empty() && SameCells(*undo_.back().after, *before) &&
      undo_.back().after->song.SongTitle == before->song.SongTitle)
    before = undo_.back().after;
  redo_.clear();
  undo_.push_back(Step{std::move(before), std::move(after)});
  while (undo_.size() > kMaxSteps) undo_.pop_front();
  return true;
}

void EditHistory::Apply(const SongSnapshot& target, bool takeTitle, Song& song, SongMapView& grid,
                        MergedRange& range) const {
  const SongSnapshot now = TakeSnapshot(song, grid);
  // The whole model comes back (whatever a cell holds), but not what the
  // history does not own: the saved title, and the title unless the step
  // changed it.
  Song restored = target.song;
  restored.SavedTitle = song.SavedTitle;
  if (!takeTitle) restored.SongTitle = song.SongTitle;
  song = std::move(restored);
  for (int col = 1; col < MapColumns; ++col) {
    bool changed = false;
    for (int row = 1; row < MapRows; ++row) {
      if (SameCell(now, target, row, col)) continue;
      changed = true;
      grid.SetCellPicture(row, col, target.picture[row][col]);
      grid.SetCellText(row, col, target.text[row][col]);
    }
    if (changed) MarkFrameChanged(song, range, col);
  }
  song.MapChanged = SameCells(target, *saved_) ? 0 : 1;
}

bool EditHistory::Move(std::deque<Step>& from, std::deque<Step>& to, bool back, Song& song, SongMapView& grid,
                       MergedRange& range) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  const bool title = step.before->song.SongTitle != step.after->song.SongTitle;
  Apply(back ? *step.before : *step.after, title, song, grid, range);
  to.push_back(std::move(step));
  return true;
}

bool EditHistory::Undo(Song& song, SongMapView& grid, MergedRange& range) {
  return Move(undo_, redo_, true, song, grid, range);
}

bool EditHistory::Redo(Song& song, SongMapView& grid, MergedRange& range) {
  return Move(redo_, undo_, false, song, grid, range);
}

EditScope::EditScope(EditHistory& history, const Song& song, const SongMapView& grid)
    : history_(history), song_(song), grid_(grid) {
  outermost_ = history_.openScopes_++ == 0;
  if (!outermost_) return;
  try {
    pending_ = history_.Begin(song_, grid_);
  } catch (const std::bad_alloc&) {
    // Without memory for the snapshot the edit is still made, only not
    // recorded.
  }
}

void EditScope::Commit() {
  if (!outermost_ || !pending_.open) return;
  try {
    history_.Commit(pending_, song_, grid_);
  } catch (const std::bad_alloc&) {
    pending_.open = false;
  }
}

EditScope::~EditScope() {
  Commit();
  --history_.openScopes_;
}

}  // namespace composer::core
