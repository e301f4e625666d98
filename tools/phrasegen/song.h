// Demo song arrangements and the song documents written from them.
//
//   title "Night Drive"
//   tempo 118
//   frame  gtfunk1  kbclav  -  -  bsfunk1  drfunk1    tracks 1-4, bass, drums
//   repeat 2                                               the last frame twice more
//
// Each frame line fills the next frame of the song map ('-' leaves a track
// empty). Phrases are named without ".mid".
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/phrasegen/category.h"

namespace phrasegen {

inline constexpr int kFrames = 40;

struct SongSpec {
  std::string title;
  int tempo = 120;
  std::vector<std::array<std::string, kTrackCount>> frames;  // empty string: no phrase
  std::vector<int> frameLines;
};

// Throws ParseError.
SongSpec ParseSong(std::string_view text, std::string_view source);

// The song document: one line per item, each ended by CR LF; phrases as
// `prefix` + name + ".mid" (a path relative to the home directory).
// Checks that each phrase is known and lies on a track that accepts its
// category; throws ParseError otherwise.
std::string WriteDocument(const SongSpec& song, const std::map<std::string, Category>& library,
                          std::string_view prefix, int tpqn, std::string_view source);

}  // namespace phrasegen
