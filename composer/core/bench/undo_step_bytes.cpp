// Prints what one undo step of a full song map costs: the size of the
// snapshot the edit history keeps per step and the heap bytes its strings
// hold beyond it, for a map whose 240 cells all hold a phrase.
//
//   build/bench/composer_core_undo_step_bytes
//
// Phrase paths are as an installed composer's palette gives them. The same
// source builds against the headers of an older tree, whose snapshot also
// held the grid's pictures and texts.
#include <cstddef>
#include <cstdio>
#include <string>

#include "composer/core/editing/edit_history.h"

namespace {

using namespace composer::core;

// Bytes a string holds on the heap: none while it fits its own buffer.
std::size_t HeapBytes(const std::string& s) {
  const std::string empty;
  return s.capacity() > empty.capacity() ? s.capacity() + 1 : 0;
}

template <typename Cells>
std::size_t CellHeapBytes(const Cells& cells) {
  std::size_t bytes = 0;
  for (const auto& row : cells)
    for (const std::string& cell : row) bytes += HeapBytes(cell);
  return bytes;
}

// The snapshot's cells as an edit of a full map leaves them: the grid's
// picture and text where the snapshot holds them, else the icon key.
template <typename Snapshot>
void FillCell(Snapshot& snapshot, int row, int col, const std::string& name) {
  snapshot.song.CellPath[row][col] = "/usr/share/quavlet/phrases/" + name + ".mid";
  snapshot.song.CellCategory[row][col] = static_cast<int16_t>(row == RowDrums ? CatDrums : row == RowBass ? CatBass : CatGuitar);
  if constexpr (requires { snapshot.picture; }) {
    snapshot.picture[row][col] = "inst24";
    snapshot.text[row][col] = name;
  } else {
    snapshot.song.CellIcon[row][col] = 24;
  }
}

template <typename Snapshot>
std::size_t GridHeapBytes(const Snapshot& snapshot) {
  if constexpr (requires { snapshot.picture; })
    return CellHeapBytes(snapshot.picture) + CellHeapBytes(snapshot.text);
  else
    return 0;
}

}  // namespace

int main() {
  const char* names[MapRows] = {"", "gtheavy", "sypad2", "kbpiano", "stslow", "bsslide", "drpop1"};
  SongSnapshot snapshot;
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col) FillCell(snapshot, row, col, names[row]);
  snapshot.song.SongTitle = "Sunset";
  std::size_t heap = CellHeapBytes(snapshot.song.CellPath) + HeapBytes(snapshot.song.SongTitle) +
                     HeapBytes(snapshot.song.SavedTitle) + GridHeapBytes(snapshot);
  std::printf("sizeof(SongSnapshot)   %zu bytes\n", sizeof(SongSnapshot));
  std::printf("heap of its strings    %zu bytes\n", heap);
  std::printf("one undo step, 6 x 40  %zu bytes\n", sizeof(SongSnapshot) + heap);
  std::printf("100 steps              %zu bytes\n", 100 * (sizeof(SongSnapshot) + heap));
  return 0;
}
