// The song model: six tracks by forty frames, each cell holding at most one
// phrase, the fixed tables about tracks and categories, and the whole-map
// operations. Every cell is mirrored in the song-map grid: its text is the
// phrase's display name, its picture the phrase's instrument icon. The model
// holds all of it, so the grid can always be drawn again from the song.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "composer/core/views.h"

namespace composer::core {

inline constexpr int CategoryCount = 8;
inline constexpr int MapRows = 7;      // row 0 headings, rows 1-6 tracks
inline constexpr int MapColumns = 41;  // column 0 headings, columns 1-40 frames
inline constexpr int LastFrame = MapColumns - 1;
inline constexpr int RowTrack1 = 1;
inline constexpr int RowTrack2 = 2;
inline constexpr int RowTrack3 = 3;
inline constexpr int RowTrack4 = 4;
inline constexpr int RowBass = 5;
inline constexpr int RowDrums = 6;
inline constexpr int CatDrums = 0;
inline constexpr int CatBass = 1;
inline constexpr int CatGuitar = 2;
inline constexpr int CatSynth = 3;
inline constexpr int CatKeys = 4;
inline constexpr int CatStrings = 5;
inline constexpr int CatWind = 6;
inline constexpr int CatOthers = 7;
inline constexpr int PointerBusy = 11;    // hourglass
inline constexpr int PointerDefault = 0;  // arrow

// A frame is four bars of 4/4: 64 sixteenth-note steps, a bar 16.
inline constexpr int BarSteps = 16;
inline constexpr int FrameSteps = 64;
// The start step of frame f (from 1) in a song file.
constexpr int FrameStartStep(int frame) { return (frame - 1) * FrameSteps; }

// Track names by row: "frame", "Track1" ... "Track4", "Bass", "Drums";
// empty outside 0-6.
std::string_view TrackName(int row);

// Whether the track in `row` (1-6) accepts phrases of `category` (0-7).
bool TrackAccepts(int category, int row);

// The 0-based MIDI channel of a row (0-15; each channel once).
int TrackChannel(int row);
// The first row whose channel is `channel`; -1 when none.
int RowOfChannel(int channel);

// The icon key of a cell that shows no picture.
inline constexpr int16_t kNoIcon = -1;
using CellIcons = std::array<std::array<int16_t, MapColumns>, MapRows>;
constexpr CellIcons NoIcons() {
  CellIcons icons{};
  for (auto& row : icons) row.fill(kNoIcon);
  return icons;
}

// The song in memory. Only rows 1-6 and columns 1-40 of the cells are used.
struct Song {
  // Full path of the phrase file in a cell; empty = empty cell.
  std::array<std::array<std::string, MapColumns>, MapRows> CellPath;
  // The category under which the phrase was placed (0-7). Emptying a cell
  // leaves it; a cell counts as empty by its path alone.
  std::array<std::array<int16_t, MapColumns>, MapRows> CellCategory{};
  // Set for a cell whose phrase file was missing when its document was
  // read: the cell keeps its path and is saved back with the document, but
  // it is not played or exported and the shaker leaves it where it is.
  // It travels with the cell's path; emptying or refilling a cell clears it.
  std::array<std::array<bool, MapColumns>, MapRows> CellMissing{};
  // The key of the icon the cell shows (IconKey of its phrase's instrument
  // number; kInstrumentNone for a phrase whose file was missing), set with
  // the path wherever a cell is filled; kNoIcon in an emptied cell, which
  // shows no picture.
  CellIcons CellIcon = NoIcons();
  std::string SongTitle;
  std::string SavedTitle;
  int MapChanged = 0;

  bool IsEmpty(int row, int column) const { return CellPath[row][column].empty(); }
  // Holds a phrase whose file can be played (not empty, not missing).
  bool IsPlayable(int row, int column) const { return !IsEmpty(row, column) && !CellMissing[row][column]; }
};

// What the grid shows of cell (row, column): the picture of its icon key
// (none for kNoIcon) and the display name of its path (also for a phrase
// whose file is missing, which keeps its path; empty for an empty cell).
Picture CellPictureOf(const Song& song, int row, int column);
std::string CellNameOf(const Song& song, int row, int column);
// Draws cell (row, column) of the grid as the song holds it.
void ShowCell(const Song& song, SongMapView& grid, int row, int column);

// Fills cell (row, column) with a phrase and shows it: its path, the
// category it is placed under, the icon of `instrument` (IconKey) and
// whether its file is missing.
void FillCell(Song& song, SongMapView& grid, int row, int column, std::string path, int category, int instrument,
              bool missing = false);

// The category a cell gets for a phrase file that could not be read: one
// its track accepts, so that it moves and pastes within tracks of its kind
// (drums on the drum track, bass on the bass track, others on tracks 1-4).
int CategoryOfTrack(int row);

// True for rows 1-6 and columns 1-40.
constexpr bool IsMapCell(int row, int column) {
  return row >= 1 && row < MapRows && column >= 1 && column < MapColumns;
}

// The grid's headings: the track names in column 0, the frame numbers 1-40
// in row 0.
void ShowMapHeadings(SongMapView& grid);

// Empties cell (row, column): no path, no picture, no text.
void ClearCell(Song& song, SongMapView& grid, int row, int column);

// Empties the song: every cell, the title and saved title, MapChanged; the
// grid shows row 1, column 1 at its top left with that cell current.
void NewSong(Song& song, SongMapView& grid);

// Removes frame f (1-40): frames f + 1 to 40 move one place left and frame
// 40 becomes empty. A frame number outside 1-40 changes nothing.
void DeleteFrame(Song& song, SongMapView& grid, PointerView& pointer, int frame);

// Moves frames f to 39 one place right, leaving frame f as it was (the
// caller overwrites it); 1. Refuses with -1, changing nothing, when frame 40
// holds a phrase or f is outside 1-40.
int InsertFrame(Song& song, SongMapView& grid, PointerView& pointer, int frame);

}  // namespace composer::core
