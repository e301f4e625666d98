#include "composer/core/song/song_model.h"

#include <algorithm>
#include <utility>

#include "composer/core/common/paths.h"
#include "composer/core/song/instruments.h"

namespace composer::core {

namespace {

constexpr std::string_view kTrackNames[MapRows] = {"frame", "Track1", "Track2", "Track3",
                                                   "Track4", "Bass",   "Drums"};

// [category][row]; row 0 unused.
constexpr int8_t kTrackCategory[CategoryCount][MapRows] = {
    {0, 0, 0, 0, 0, 0, 1},  // Drums
    {0, 1, 1, 1, 1, 1, 0},  // Bass
    {0, 1, 1, 1, 1, 0, 0},  // Guitar
    {0, 1, 1, 1, 1, 0, 0},  // Synth
    {0, 1, 1, 1, 1, 0, 0},  // Keys
    {0, 1, 1, 1, 1, 0, 0},  // Strings
    {0, 1, 1, 1, 1, 0, 0},  // Wind
    {0, 1, 1, 1, 1, 0, 0},  // Others
};

constexpr int8_t kTrackChannel[16] = {0, 2, 3, 4, 5, 1, 9, 7, 8, 6, 10, 11, 12, 13, 14, 15};

// What an empty cell shows, made once for the many cells that get emptied.
const std::string kNoText;
const Picture kNoPicture;

// Moves the cell (row, from) to (row, to), with the icon it shows.
void MoveCell(Song& song, SongMapView& grid, int row, int from, int to) {
  song.CellPath[row][to] = song.CellPath[row][from];
  song.CellCategory[row][to] = song.CellCategory[row][from];
  song.CellMissing[row][to] = song.CellMissing[row][from];
  song.CellIcon[row][to] = song.CellIcon[row][from];
  ShowCell(song, grid, row, to);
}

}  // namespace

Picture CellPictureOf(const Song& song, int row, int column) {
  const int key = song.CellIcon[row][column];
  return key == kNoIcon ? Picture() : KeyPicture(key);
}

std::string CellNameOf(const Song& song, int row, int column) {
  return song.IsEmpty(row, column) ? std::string() : DisplayName(song.CellPath[row][column]);
}

void ShowCell(const Song& song, SongMapView& grid, int row, int column) {
  grid.SetCellPicture(row, column, CellPictureOf(song, row, column));
  grid.SetCellText(row, column, CellNameOf(song, row, column));
}

void FillCell(Song& song, SongMapView& grid, int row, int column, std::string path, int category, int instrument,
              bool missing) {
  song.CellPath[row][column] = std::move(path);
  song.CellCategory[row][column] = static_cast<int16_t>(category);
  song.CellMissing[row][column] = missing;
  song.CellIcon[row][column] = static_cast<int16_t>(IconKey(instrument));
  ShowCell(song, grid, row, column);
}

void ClearCell(Song& song, SongMapView& grid, int row, int column) {
  song.CellPath[row][column].clear();
  song.CellMissing[row][column] = false;
  song.CellIcon[row][column] = kNoIcon;
  grid.SetCellPicture(row, column, kNoPicture);
  grid.SetCellText(row, column, kNoText);
}

std::string_view TrackName(int row) {
  return row >= 0 && row < MapRows ? kTrackNames[row] : std::string_view();
}

bool TrackAccepts(int category, int row) {
  return category >= 0 && category < CategoryCount && row >= 1 && row < MapRows &&
         kTrackCategory[category][row] == 1;
}

int CategoryOfTrack(int row) {
  if (row == RowDrums) return CatDrums;
  if (row == RowBass) return CatBass;
  return CatOthers;
}

int TrackChannel(int row) { return row >= 0 && row < 16 ? kTrackChannel[row] : -1; }

int RowOfChannel(int channel) {
  for (int row = 0; row < 16; ++row)
    if (kTrackChannel[row] == channel) return row;
  return -1;
}

void ShowMapHeadings(SongMapView& grid) {
  for (int row = 0; row < MapRows; ++row) grid.SetCellText(row, 0, std::string(TrackName(row)));
  for (int col = 1; col < MapColumns; ++col) grid.SetCellText(0, col, std::to_string(col));
}

void NewSong(Song& song, SongMapView& grid) {
  song.SongTitle.clear();
  song.SavedTitle = song.SongTitle;
  // The cells as ClearCell empties them, the grid's in one step.
  for (int row = 1; row < MapRows; ++row) {
    for (int col = 1; col < MapColumns; ++col) song.CellPath[row][col].clear();
    std::fill(song.CellMissing[row].begin() + 1, song.CellMissing[row].end(), false);
    std::fill(song.CellIcon[row].begin() + 1, song.CellIcon[row].end(), kNoIcon);
  }
  grid.ClearCells(MapRows, MapColumns);
  song.MapChanged = 0;
  grid.SetScrollPosition(1, 1);
  grid.SetCurrentCell(1, 1);
}

void DeleteFrame(Song& song, SongMapView& grid, PointerView& pointer, int frame) {
  if (frame < 1 || frame > LastFrame) return;
  pointer.SetPointer(PointerBusy);
  int currentRow = grid.CurrentRow();
  int currentColumn = grid.CurrentColumn();
  for (int col = frame; col < LastFrame; ++col)
    for (int row = 1; row < MapRows; ++row) MoveCell(song, grid, row, col + 1, col);
  for (int row = 1; row < MapRows; ++row) ClearCell(song, grid, row, LastFrame);
  grid.SetCurrentCell(currentRow, currentColumn);
  pointer.SetPointer(PointerDefault);
}

int InsertFrame(Song& song, SongMapView& grid, PointerView& pointer, int frame) {
  if (frame < 1 || frame > LastFrame) return -1;
  pointer.SetPointer(PointerBusy);
  for (int row = 1; row < MapRows; ++row) {
    if (!song.IsEmpty(row, LastFrame)) {
      pointer.SetPointer(PointerDefault);
      return -1;
    }
  }
  int currentRow = grid.CurrentRow();
  int currentColumn = grid.CurrentColumn();
  for (int col = LastFrame - 1; col >= frame; --col)
    for (int row = 1; row < MapRows; ++row) MoveCell(song, grid, row, col, col + 1);
  grid.SetCurrentCell(currentRow, currentColumn);
  pointer.SetPointer(PointerDefault);
  return 1;
}

}  // namespace composer::core
