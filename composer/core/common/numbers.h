// Number conversions of the composer's settings and texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace composer::core {

// The number a text starts with, read the way the composer always read its
// settings: blanks, tabs and line feeds are passed over, then an optional
// sign, digits with an optional fraction and exponent (E or D), or "&H" /
// "&O" with hexadecimal or octal digits; reading stops at the first other
// character. 0 when the text does not start with a number.
double Val(std::string_view text);

// Rounded to the nearest integer, halves to even, held to the range of int.
int RoundToInt(double value);

// Rounded like RoundToInt and held to the 16-bit range -32768..32767.
int16_t ToInt16(double value);

// Decimal text of a number with a leading blank when it is not negative
// (" 5", "-3"), as frame numbers are appended to texts.
std::string NumberText(long long value);

}  // namespace composer::core
