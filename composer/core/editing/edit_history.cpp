#include "composer/core/editing/edit_history.h"

#include <array>
#include <new>
#include <utility>

namespace composer::core {

SongSnapshot TakeSnapshot(const Song& song) { return SongSnapshot{song}; }

bool SameCell(const Song& a, const Song& b, int row, int column) {
  return a.CellPath[row][column] == b.CellPath[row][column] &&
         a.CellCategory[row][column] == b.CellCategory[row][column] &&
         a.CellMissing[row][column] == b.CellMissing[row][column] &&
         a.CellIcon[row][column] == b.CellIcon[row][column];
}

bool SameCells(const Song& a, const Song& b) {
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col)
      if (!SameCell(a, b, row, col)) return false;
  return true;
}

void EditHistory::Reset(const Song& song) {
  undo_.clear();
  redo_.clear();
  saved_ = std::make_shared<SongSnapshot>(TakeSnapshot(song));
}

void EditHistory::MarkSaved(const Song& song) { saved_ = std::make_shared<SongSnapshot>(TakeSnapshot(song)); }

EditHistory::Pending EditHistory::Begin(const Song& song) const {
  return Pending{std::make_shared<SongSnapshot>(TakeSnapshot(song)), true};
}

bool EditHistory::Commit(Pending& pending, const Song& song) {
  if (!pending.open || !pending.before) return false;
  pending.open = false;
  auto after = std::make_shared<SongSnapshot>(TakeSnapshot(song));
  std::shared_ptr<const SongSnapshot> before = std::move(pending.before);
  const bool sameTitle = before->song.SongTitle == after->song.SongTitle;
  if (sameTitle && SameCells(before->song, after->song)) return false;
  // Consecutive steps share the snapshot between them.
  if (!undo_.empty() && SameCells(undo_.back().after->song, before->song) &&
      undo_.back().after->song.SongTitle == before->song.SongTitle)
    before = undo_.back().after;
  redo_.clear();
  undo_.push_back(Step{std::move(before), std::move(after)});
  while (undo_.size() > kMaxSteps) undo_.pop_front();
  return true;
}

void EditHistory::Apply(const SongSnapshot& target, bool takeTitle, Song& song, SongMapView& grid,
                        MergedRange& range) const {
  // The cells that change, told before the song takes the target's.
  std::array<std::array<bool, MapColumns>, MapRows> differs{};
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col) differs[row][col] = !SameCell(song, target.song, row, col);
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
      if (!differs[row][col]) continue;
      changed = true;
      ShowCell(song, grid, row, col);
    }
    if (changed) MarkFrameChanged(song, range, col);
  }
  song.MapChanged = SameCells(song, saved_->song) ? 0 : 1;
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

EditScope::EditScope(EditHistory& history, const Song& song) : history_(history), song_(song) {
  outermost_ = history_.openScopes_++ == 0;
  if (!outermost_) return;
  try {
    pending_ = history_.Begin(song_);
  } catch (const std::bad_alloc&) {
    // Without memory for the snapshot the edit is still made, only not
    // recorded.
  }
}

void EditScope::Commit() {
  if (!outermost_ || !pending_.open) return;
  try {
    history_.Commit(pending_, song_);
  } catch (const std::bad_alloc&) {
    pending_.open = false;
  }
}

EditScope::~EditScope() {
  Commit();
  --history_.openScopes_;
}

}  // namespace composer::core
