#include "composer/core/editing/random_shaker.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "composer/core/common/paths.h"
#include "composer/core/song/instruments.h"

namespace composer::core {

namespace {

constexpr int kFirstMelodicCategory = CatGuitar;
constexpr int kLastMelodicCategory = CatOthers;
constexpr int kMelodicTracks = 4;
constexpr double kBassAndDrumsChance = 0.97;
constexpr int kMelodicTries = 320;
constexpr int kSingleTrackTries = 80;

// Fills cell (row, frame) with entry `entry` of `category`'s menu.
void FillFromMenu(Song& song, SongMapView& grid, const PhraseMenuView& menu, const Settings& settings, int category,
                  int entry, int row, int frame) {
  FillCell(song, grid, row, frame, PhraseEntryPath(settings, menu.EntryText(entry)), category,
           menu.EntryData(entry));
}

// Bass or drums: a phrase of the category in 97 of 100 cases.
void FillSingleTrack(Song& song, SongMapView& grid, PaletteView& palette, const Settings& settings,
                     RandomSource& random, int category, int row, int frame) {
  grid.SetCurrentCell(row, frame);
  const PhraseMenuView& menu = palette.PhraseMenu(category);
  if (random.Next() < kBassAndDrumsChance && menu.Count() > 0) {
    int entry = RandomBelow(random, menu.Count());
    if (!song.CellMissing[row][frame]) FillFromMenu(song, grid, menu, settings, category, entry, row, frame);
  } else if (!song.CellMissing[row][frame]) {
    ClearCell(song, grid, row, frame);
  }
}

// The cells of `rows` holding a phrase the shaker may move and the highest
// frame holding one (1 if none).
struct GroupExtent {
  int filled = 0;
  int lastFrame = 1;
};

GroupExtent Extent(const Song& song, int firstRow, int lastRow) {
  GroupExtent g;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int frame = 1; frame <= LastFrame; ++frame)
      if (song.IsPlayable(row, frame)) {
        ++g.filled;
        if (frame > g.lastFrame) g.lastFrame = frame;
      }
  return g;
}

// Shakes one group of rows. A group of two phrases is shaken too (one
// exchange); a single phrase has nowhere to go.
void ShakeGroup(Song& song, SongMapView& grid, RandomSource& random, int firstRow, int lastRow, int tryLimit) {
  GroupExtent g = Extent(song, firstRow, lastRow);
  if (g.filled / 2 < 1) return;
  const int rows = lastRow - firstRow + 1;
  const double wanted = g.filled * 2.0 / 3.0;
  int swaps = 0;
  for (int tries = 0; swaps < wanted && tries < tryLimit; ++tries) {
    int f1 = 1 + RandomBelow(random, g.lastFrame);
    int f2 = 1 + RandomBelow(random, g.lastFrame);
    int t1 = firstRow;
    int t2 = firstRow;
    if (rows > 1) {
      t1 = firstRow + RandomBelow(random, rows);
      t2 = firstRow + RandomBelow(random, rows);
    }
    if ((f1 != f2 || t1 != t2) && song.IsPlayable(t1, f1) && song.IsPlayable(t2, f2)) {
      SwapCells(song, grid, t1, f1, t2, f2);
      ++swaps;
    }
  }
}

}  // namespace

void ClockRandom::Reseed() {
  auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::uint64_t>(now));
}

double ClockRandom::Next() {
  // 53 random bits: every value below 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

RandomSource& ProgramRandom() {
  static ClockRandom random;
  return random;
}

int RandomBelow(RandomSource& random, int n) {
  if (n <= 0) {
    random.Next();
    return 0;
  }
  int value = static_cast<int>(random.Next() * n);
  return value < n ? value : n - 1;
}

int MelodicTrackCount(int x) {
  int d = x - 20;
  return (d * d * d + 8000) / 3200;
}

int CategoryWeight(int entries) {
  if (entries <= 0) return 0;
  return static_cast<int>(std::sqrt(10.0 * entries));
}

void MakeRandomFrame(Song& song, SongMapView& grid, PaletteView& palette, const Settings& settings,
                     RandomSource& random, int frame, int track) {
  if (frame < 1 || frame > LastFrame) return;
  random.Reseed();
  int melodic = MelodicTrackCount(RandomBelow(random, 40));

  int weight[CategoryCount] = {};
  int total = 0;
  for (int k = kFirstMelodicCategory; k <= kLastMelodicCategory; ++k) {
    weight[k] = CategoryWeight(palette.PhraseMenu(k).Count());
    total += weight[k];
  }
  if (total < 1) melodic = 0;

  for (int row = RowTrack1; row <= kMelodicTracks; ++row) {
    grid.SetCurrentCell(row, frame);
    int r = RandomBelow(random, total);
    int category = kLastMelodicCategory;
    int running = 0;
    for (int k = kFirstMelodicCategory; k <= kLastMelodicCategory; ++k) {
      running += weight[k];
      if (r <= running) {
        category = k;
        break;
      }
    }
    if (row <= melodic && palette.PhraseMenu(category).Count() == 0)
      category = kFirstMelodicCategory + RandomBelow(random, 6);
    const PhraseMenuView& menu = palette.PhraseMenu(category);
    const int count = menu.Count();
    // A phrase whose file is missing stays; the draws for its track are
    // still made, so the other tracks get what they would have got.
    const bool keep = song.CellMissing[row][frame];
    if (row <= melodic && count > 0) {
      int entry = RandomBelow(random, count);
      std::string drawn = PhraseEntryPath(settings, menu.EntryText(entry));
      if (row > RowTrack1 && count > 1) {
        // One new draw for each earlier track holding the same phrase; the
        // new phrase is compared only with the tracks after it.
        for (int earlier = RowTrack1; earlier < row; ++earlier) {
          if (song.CellPath[earlier][frame] == drawn) {
            entry = RandomBelow(random, count);
            drawn = PhraseEntryPath(settings, menu.EntryText(entry));
          }
        }
      }
      if (!keep) FillFromMenu(song, grid, menu, settings, category, entry, row, frame);
    } else if (!keep) {
      ClearCell(song, grid, row, frame);
    }
  }

  FillSingleTrack(song, grid, palette, settings, random, CatBass, RowBass, frame);
  FillSingleTrack(song, grid, palette, settings, random, CatDrums, RowDrums, frame);
  grid.SetCurrentCell(track, frame);
}

void ShakeSong(Song& song, SongMapView& grid, PointerView& pointer, RandomSource& random) {
  pointer.SetPointer(PointerBusy);
  const int row = grid.CurrentRow();
  const int column = grid.CurrentColumn();
  random.Reseed();
  ShakeGroup(song, grid, random, RowTrack1, RowTrack4, kMelodicTries);
  ShakeGroup(song, grid, random, RowBass, RowBass, kSingleTrackTries);
  ShakeGroup(song, grid, random, RowDrums, RowDrums, kSingleTrackTries);
  grid.SetCurrentCell(row, column);
  pointer.SetPointer(PointerDefault);
}

void SwapCells(Song& song, SongMapView& grid, int t1, int f1, int t2, int f2) {
  if (!IsMapCell(t1, f1) || !IsMapCell(t2, f2)) return;
  std::swap(song.CellPath[t1][f1], song.CellPath[t2][f2]);
  std::swap(song.CellCategory[t1][f1], song.CellCategory[t2][f2]);
  std::swap(song.CellMissing[t1][f1], song.CellMissing[t2][f2]);
  std::swap(song.CellIcon[t1][f1], song.CellIcon[t2][f2]);
  grid.SetCurrentCell(t2, f2);
  ShowCell(song, grid, t2, f2);
  grid.SetCurrentCell(t1, f1);
  ShowCell(song, grid, t1, f1);
}

}  // namespace composer::core
