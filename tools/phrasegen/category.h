// Phrase categories as the composer sorts phrase files: the drum and bass
// categories come from the channel, the other six from the General MIDI
// program of a file's first program change. The generator checks every
// phrase against these rules before it writes a file.
#pragma once

#include <optional>
#include <string_view>

namespace phrasegen {

enum class Category { kDrums = 0, kBass, kGuitar, kSynth, kKeys, kStrings, kWind, kOthers };
inline constexpr int kCategoryCount = 8;

inline constexpr int kDrumChannel = 9;  // 0-based
inline constexpr int kBassChannel = 1;

// Category of a program change on `channel` (both 0-based).
Category CategoryOf(int channel, int program);

// Category of a program on a melodic channel (neither drums nor bass).
Category ProgramCategory(int program);

// The two-letter file name prefix of each category ("dr", "bs", ...).
std::string_view CategoryPrefix(Category category);
std::optional<Category> CategoryFromPrefix(std::string_view name);
std::string_view CategoryName(Category category);

// The song map's six tracks (1 to 4 melodic, 5 bass, 6 drums): which
// categories a track accepts and which channel it plays on.
inline constexpr int kTrackCount = 6;
bool TrackAccepts(int track, Category category);
int TrackChannel(int track);

}  // namespace phrasegen
