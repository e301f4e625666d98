/*
 * Sorts channels and programs into phrase categories and tells which song tracks may play each
 * category. CategoryOf looks at the channel first and asks the program table only for melodic
 * channels. The prefix and name tables are indexed by the numeric value of Category, so a change
 * to the enum's order must be made in both of them too.
 */
#include "tools/phrasegen/category.h"

#include <array>

namespace phrasegen {
namespace {

// Both ends are inclusive, so a single program is written twice, as in {22, 22}.
struct ProgramRange {
  int first;
  int last;
  Category category;
};

// Every General MIDI program belongs to exactly one melodic category.
constexpr ProgramRange kProgramRanges[] = {
    {0, 7, Category::kKeys},       {8, 15, Category::kOthers},    {16, 21, Category::kKeys},
    {22, 22, Category::kOthers},   {23, 23, Category::kKeys},     {24, 37, Category::kGuitar},
    {38, 39, Category::kSynth},    {40, 46, Category::kStrings},  {47, 47, Category::kOthers},
    {48, 51, Category::kStrings},  {52, 54, Category::kOthers},   {55, 55, Category::kStrings},
    {56, 79, Category::kWind},     {80, 84, Category::kSynth},    {85, 85, Category::kOthers},
    {86, 90, Category::kSynth},    {91, 91, Category::kOthers},   {92, 103, Category::kSynth},
    {104, 106, Category::kGuitar}, {107, 108, Category::kOthers}, {109, 109, Category::kWind},
    {110, 110, Category::kStrings}, {111, 111, Category::kWind},  {112, 119, Category::kOthers},
    {120, 120, Category::kGuitar}, {121, 121, Category::kWind},   {122, 127, Category::kOthers},
};

constexpr std::array<std::string_view, kCategoryCount> kPrefixes = {"dr", "bs", "gt", "sy",
                                                                    "kb", "st", "wd", "ot"};
constexpr std::array<std::string_view, kCategoryCount> kNames = {
    "Drums", "Bass", "Guitar", "Synth", "Keys", "Strings", "Wind", "Others"};
// Indexed by track - 1: tracks 1 to 4 play on channels 2 to 5, track 5 on the bass channel and
// track 6 on the drum channel.
constexpr std::array<int, kTrackCount> kTrackChannels = {2, 3, 4, 5, 1, 9};

}  // namespace

Category ProgramCategory(int program) {
  for (const ProgramRange& range : kProgramRanges) {
    if (program >= range.first && program <= range.last) return range.category;
  }
  // Reached only by numbers outside 0 to 127, since the ranges leave no gap.
  return Category::kOthers;
}

Category CategoryOf(int channel, int program) {
  if (channel == kDrumChannel) return Category::kDrums;
  if (channel == kBassChannel) return Category::kBass;
  return ProgramCategory(program);
}

std::string_view CategoryPrefix(Category category) {
  return kPrefixes[static_cast<int>(category)];
}

std::string_view CategoryName(Category category) { return kNames[static_cast<int>(category)]; }

std::optional<Category> CategoryFromPrefix(std::string_view name) {
  for (int k = 0; k < kCategoryCount; ++k) {
    // Only the first two characters count, so "drx" gives kDrums; a shorter name matches nothing.
    if (name.substr(0, 2) == kPrefixes[k]) return static_cast<Category>(k);
  }
  return std::nullopt;
}

bool TrackAccepts(int track, Category category) {
  if (track < 1 || track > kTrackCount) return false;
  if (category == Category::kDrums) return track == 6;
  // Bass may also go on the melodic tracks, while track 6 takes nothing but drums.
  if (category == Category::kBass) return track <= 5;
  return track <= 4;
}

int TrackChannel(int track) {
  if (track < 1 || track > kTrackCount) return -1;
  return kTrackChannels[track - 1];
}

}  // namespace phrasegen
