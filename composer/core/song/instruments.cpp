#include "composer/core/song/instruments.h"

#include <algorithm>

namespace composer::core {

namespace {

constexpr IconEntry kIcons[] = {
    {0, "Piano", 0}, {3, "Honky-tonk", 0}, {4, "ElectricPiano", 0}, {6, "Harpsichord, Clav.", 0},
    {9, "Glockenspiel, Celesta", 1}, {10, "MusicBox", 1}, {11, "Vibraphone", 1},
    {13, "Marimba, Xylophone", 1}, {14, "Tubular-bell", 1}, {15, "Dulcimer", 1},
    {16, "Organ", 2}, {19, "ChurchOrgan, Reed Organ", 2}, {21, "Accordion", 2},
    {22, "Harmonica", 2}, {23, "TangoAccordion", 2},
    {24, "Nylon-str.Guitar", 3}, {25, "Steel-str.Guitar", 3}, {26, "JazzGuitar", 3},
    {27, "CleanGuitar", 3}, {28, "MuteGuitar", 3}, {29, "OverdriveGuitar", 3},
    {30, "DistortionGuitar", 3}, {31, "GuitarHarmonics", 3},
    {32, "AcousticBass", 4}, {33, "FingeredBass", 4}, {34, "PickedBass", 4},
    {35, "FretlessBass", 4}, {36, "SlapBass", 4}, {38, "SynthBass", 4},
    {40, "Violin, Viola", 5}, {42, "Cello", 5}, {43, "Contrabass", 5},
    {45, "PizzicatoStrings", 5}, {46, "Harp", 5}, {47, "Timpani", 5},
    {48, "Strings", 6}, {52, "Choir, Voice,SynthVoice", 6}, {55, "OrchestraHit", 6},
    {56, "Trumpet", 7}, {57, "Trombone", 7}, {58, "Tuba", 7}, {60, "FrenchHorn", 7},
    {61, "Brass", 7},
    {64, "SopranoSax", 8}, {65, "AltoSax", 8}, {66, "TenorSax", 8}, {67, "BaritoneSax", 8},
    {68, "Oboe", 8}, {69, "EnglishHorn", 8}, {70, "Bassoon", 8}, {71, "Clarinet", 8},
    {73, "Flute, Piccolo", 9}, {74, "Recorder", 9}, {75, "PanFlute", 9},
    {76, "BottleBlow", 9}, {77, "Shakuhachi", 9}, {78, "Whistle", 9}, {79, "Ocarina", 9},
    {80, "Synth-SquareWave", 10}, {81, "Synth-SawWave", 10}, {82, "SynthLead", 10},
    {88, "SynthPad", 10}, {96, "SynthSFX", 10},
    {104, "Sitar", 11}, {105, "Banjo", 11}, {106, "Shamisen", 11}, {107, "Koto", 11},
    {108, "Kalimba", 11}, {109, "BagPipe", 11},
    {112, "TinkleBell", 12}, {113, "Agogo", 12}, {114, "SteelDrum", 12},
    {115, "Woodblock", 12}, {116, "Taiko", 12}, {117, "MelodicTom", 12},
    {118, "SynthDrum", 12}, {119, "ReverseCymbal", 12},
    {120, "GuitarFretNoise", 13}, {121, "BreathNoise", 13}, {122, "Seashore", 13},
    {123, "Bird", 13}, {124, "Telephone", 13}, {125, "Helicopter", 13},
    {126, "Applause", 13}, {127, "GunShot", 13},
    {1000, "Drum:StandardSet", 14}, {1016, "Drum:PowerSet", 14},
    {1024, "Drum:ElectronicSet", 14}, {1025, "Drum:AnalogSet", 14},
    {1040, "Drum:BrushSet", 14}, {1048, "Drum:OrchestraSet", 14}, {128, "none", 14},
};
static_assert(std::size(kIcons) == kIconCount);

// Where each key's entry stands in kIcons, counted from 1 (0: no entry),
// so a key is found in one step. A key listed twice finds its first entry.
constexpr int kLargestIconKey = 1048;
constexpr std::array<uint8_t, kLargestIconKey + 1> BuildIconIndex() {
  std::array<uint8_t, kLargestIconKey + 1> index{};
  // at() stops the build for a key beyond the index.
  for (std::size_t i = std::size(kIcons); i-- > 0;)
    index.at(static_cast<std::size_t>(kIcons[i].number)) = static_cast<uint8_t>(i + 1);
  return index;
}
constexpr std::array<uint8_t, kLargestIconKey + 1> kIconIndex = BuildIconIndex();

constexpr std::array<int16_t, 128> BuildProgramTable() {
  std::array<int16_t, 128> t{};
  for (int p = 0; p < 128; ++p) t[p] = static_cast<int16_t>(p);
  auto map = [&t](int from, int to, int number) {
    for (int p = from; p <= to; ++p) t[p] = static_cast<int16_t>(number);
  };
  map(1, 2, 0);
  map(5, 5, 4);
  map(7, 7, 6);
  map(8, 8, 9);
  map(12, 12, 13);
  map(17, 18, 16);
  map(20, 20, 19);
  map(37, 37, 36);
  map(39, 39, 38);
  map(41, 41, 40);
  map(110, 110, 40);
  map(44, 44, 48);
  map(49, 51, 48);
  map(53, 54, 52);
  map(85, 85, 52);
  map(91, 91, 52);
  map(59, 59, 56);
  map(62, 63, 61);
  map(72, 72, 73);
  map(83, 84, 82);
  map(86, 87, 82);
  map(89, 90, 88);
  map(92, 95, 88);
  map(97, 103, 96);
  map(111, 111, 68);
  return t;
}

constexpr std::array<int16_t, 128> BuildDrumSetTable() {
  std::array<int16_t, 128> t{};
  for (int p = 0; p < 128; ++p) {
    int number = kInstrumentNone;
    if (p <= 15) number = 1000;
    else if (p <= 23) number = 1016;
    else if (p == 24) number = 1024;
    else if (p == 25) number = 1025;
    else if (p <= 39) number = 1024;
    else if (p <= 47) number = 1040;
    else if (p <= 55) number = 1048;
    t[p] = static_cast<int16_t>(number);
  }
  return t;
}

constexpr std::array<int16_t, 128> kProgramTable = BuildProgramTable();
constexpr std::array<int16_t, 128> kDrumSetTable = BuildDrumSetTable();

}  // namespace

std::span<const IconEntry> IconSet() { return kIcons; }

const std::array<int16_t, 128>& ProgramTable() { return kProgramTable; }

const std::array<int16_t, 128>& DrumSetTable() { return kDrumSetTable; }

int InstrumentNumber(int programChangeValue) {
  int result = kInstrumentNone;
  int program = programChangeValue % 1000;
  int channel = programChangeValue / 1000;
  if (program >= 0 && program <= 127)
    result = channel == kDrumChannel ? kDrumSetTable[program] : kProgramTable[program];
  return result;
}

std::optional<IconEntry> FindIcon(int instrumentNumber) {
  if (instrumentNumber < 0 || instrumentNumber >= static_cast<int>(kIconIndex.size())) return std::nullopt;
  const int place = kIconIndex[static_cast<std::size_t>(instrumentNumber)];
  if (place == 0) return std::nullopt;
  return kIcons[place - 1];
}

bool IsIconKey(int instrumentNumber) { return FindIcon(instrumentNumber).has_value(); }

std::string IconName(int instrumentNumber) {
  std::optional<IconEntry> e = FindIcon(instrumentNumber);
  return e ? std::string(e->name) : std::string();
}

int IconKey(int instrumentNumber) { return IsIconKey(instrumentNumber) ? instrumentNumber : kInstrumentNone; }

std::string KeyPicture(int key) { return "inst" + std::to_string(key); }

std::string IconPicture(int instrumentNumber) { return KeyPicture(IconKey(instrumentNumber)); }

}  // namespace composer::core
