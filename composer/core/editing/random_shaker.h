// The random shaker: it composes a whole frame from the phrase palette, or
// shakes the song by exchanging the placed phrases among the tracks that
// accept them. Neither marks the map changed; the song-map code that calls
// them does.
#pragma once

#include <cstdint>
#include <random>

#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/song_model.h"
#include "composer/core/views.h"

namespace composer::core {

// Uniform random values r with 0 <= r < 1. The shaker reseeds it at the
// start of every operation; tests put in a source that hands out fixed
// values.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Reseed() = 0;
  virtual double Next() = 0;
};

// The program's generator, reseeded from the clock.
class ClockRandom final : public RandomSource {
 public:
  void Reseed() override;
  double Next() override;

 private:
  std::mt19937_64 engine_{0};
};

// One generator for the whole program.
RandomSource& ProgramRandom();

// The integer part of r x n for the next value r: 0 to n - 1 (0 for n <= 0).
int RandomBelow(RandomSource& random, int n);

// How many melodic tracks a random frame fills for a draw x (0-39):
// ((x - 20)^3 + 8000) div 3200, 0 to 4.
int MelodicTrackCount(int x);

// The weight of a category with `entries` phrases in the random frame:
// the integer part of the square root of 10 x entries (0, 3, 4, 7, 10 for
// 0, 1, 2, 5, 10 entries).
int CategoryWeight(int entries);

// Rebuilds the six cells of `frame` from the palette's phrase menus: the
// first 0 to 4 melodic tracks get phrases of categories 2 to 7 chosen by
// weight (a phrase already on an earlier track of the frame is drawn once
// more per such track), bass and drums each get a phrase of their
// category in 97 of 100 cases; every other cell is cleared. Paths are
// DataPath joined with the entry's name, in lower case. The song map's
// current row ends on `track`.
void MakeRandomFrame(Song& song, SongMapView& grid, PaletteView& palette, const Settings& settings,
                     RandomSource& random, int frame, int track);

// Exchanges placed phrases at random: the four melodic tracks among
// themselves, the bass track and the drum track each within itself, up to
// the last frame of each group that holds a phrase. Empty cells never
// move. The current cell is kept.
void ShakeSong(Song& song, SongMapView& grid, PointerView& pointer, RandomSource& random);

// Exchanges two cells whole: path, category, picture and text.
void SwapCells(Song& song, SongMapView& grid, int t1, int f1, int t2, int f2);

}  // namespace composer::core
