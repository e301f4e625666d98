// Instrument numbers and the instrument icon set.
//
// An instrument number keys one icon: 0-127 a General MIDI program (the
// icon of its family), 1000 + n drum set n, 128 "none". Phrase files are
// mapped to a number by their first program change; the pictures
// themselves are resources named ":/icons/inst<N>.svg" provided with the
// windows, here each key only maps to that picture name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace composer::core {

inline constexpr int kInstrumentNone = 128;
inline constexpr int kDrumChannel = 9;  // 0-based
inline constexpr int kIconCount = 92;

struct IconEntry {
  int16_t number;
  std::string_view name;
  int16_t familyRow;  // row of the reference sheet, 0-14
};

// The icon set in the order of the reference sheet.
std::span<const IconEntry> IconSet();

// Program 0-127 -> instrument number (non-drum channels).
const std::array<int16_t, 128>& ProgramTable();
// Drum-set program 0-127 -> instrument number (drum channel).
const std::array<int16_t, 128>& DrumSetTable();

// The instrument number for a first program change reported as program +
// 1000 x channel (channels from 0), or -1 for a file without one.
int InstrumentNumber(int programChangeValue);

// The icon entry of a key; nullopt when the set has no such key.
std::optional<IconEntry> FindIcon(int instrumentNumber);
bool IsIconKey(int instrumentNumber);

// The icon's name for the reference sheet ("" for an unknown key).
std::string IconName(int instrumentNumber);

// The picture of a key: "inst<N>", the resource ":/icons/inst<N>.svg". An
// unknown key gets the picture of "none".
std::string IconPicture(int instrumentNumber);
// The key IconPicture draws for an instrument number: the number itself
// when the set holds it, else kInstrumentNone.
int IconKey(int instrumentNumber);
// The picture of a key as IconKey gives it, not looked up again.
std::string KeyPicture(int key);

}  // namespace composer::core
