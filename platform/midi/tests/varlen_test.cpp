/*
 * Checks ReadVarLen and WriteVarLen against byte sequences worked out by hand, then against each
 * other. The tables hold the limits of each length, and the refusals for too many bytes, too
 * little room or data that ends early. Reads are checked for result, value and position, since a
 * caller goes on from that position.
 */
#include "platform/midi/varlen.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::midi {
namespace {

// Lets the tables list bytes as plain ints; an empty list gives an empty vector.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

TEST(VarLen, ReadsTheQuantitiesOfTheFormat) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int maxBytes;
    VarLenRead result;
    std::uint32_t value;
    std::size_t end;
  } cases[] = {
      {Bytes({0x00}), 4, VarLenRead::kOk, 0, 1},
      {Bytes({0x7F, 0x55}), 4, VarLenRead::kOk, 0x7F, 1},
      {Bytes({0x81, 0x00}), 4, VarLenRead::kOk, 0x80, 2},
      {Bytes({0xFF, 0x7F}), 4, VarLenRead::kOk, 0x3FFF, 2},
      {Bytes({0x81, 0x80, 0x00}), 4, VarLenRead::kOk, 0x4000, 3},
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F}), 4, VarLenRead::kOk, 0x0FFFFFFF, 4},
      // Four bytes all continued: too long, position after the four.
      {Bytes({0x80, 0x80, 0x80, 0x80, 0x00}), 4, VarLenRead::kTooLong, 0, 4},
      {Bytes({0x81, 0x81}), 1, VarLenRead::kTooLong, 1, 1},
      // Cut short by the end of the data.
      {Bytes({0x81, 0x82}), 4, VarLenRead::kEndOfData, 0x82, 2},
      {Bytes({}), 4, VarLenRead::kEndOfData, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    // Starts at a value no case expects, so a read that leaves it unset fails. For 0x81 0x82 the
    // bits read so far are 1 * 128 + 2 = 0x82, though the quantity is cut short.
    std::uint32_t value = 99;
    EXPECT_EQ(ReadVarLen(c.bytes.data(), c.bytes.size(), position, value, c.maxBytes), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(position, c.end);
  }
}

TEST(VarLen, ReadsFromThePositionGiven) {
  // The quantity is 0x83 0x60, that is 3 * 128 + 96 = 480. The bytes around it must not be read,
  // so position goes from 1 to 3.
  const auto bytes = Bytes({0x90, 0x83, 0x60, 0x40});
  std::size_t position = 1;
  std::uint32_t value = 0;
  EXPECT_EQ(ReadVarLen(bytes.data(), bytes.size(), position, value, 4), VarLenRead::kOk);
  EXPECT_EQ(value, 480u);
  EXPECT_EQ(position, 3u);
}

TEST(VarLen, WritesInTheFewestBytesAndRefusesWhatDoesNotFit) {
  struct Case {
    std::int64_t value;
    std::size_t room;
    int maxBytes;
    std::vector<std::uint8_t> bytes;  // empty: refused
  } cases[] = {
      {0, 4, 4, Bytes({0x00})},
      {0x7F, 4, 4, Bytes({0x7F})},
      {0x80, 4, 4, Bytes({0x81, 0x00})},
      {480, 4, 4, Bytes({0x83, 0x60})},
      {0x3FFF, 4, 4, Bytes({0xFF, 0x7F})},
      {0x4000, 4, 4, Bytes({0x81, 0x80, 0x00})},
      {0x200000, 4, 4, Bytes({0x81, 0x80, 0x80, 0x00})},
      {0x0FFFFFFF, 4, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {0x10000000, 8, 4, Bytes({})},
      {-1, 4, 4, Bytes({})},
      {0x80, 1, 4, Bytes({})},
      {0x80, 4, 1, Bytes({})},
  };
  for (const Case& c : cases) {
    // The filler shows how far the writer went: after a refusal n is 0 and out[0] must still be
    // 0xEE.
    std::vector<std::uint8_t> out(8, 0xEE);
    const int n = WriteVarLen(out.data(), c.room, c.value, c.maxBytes);
    // Asserted, because n is used as an index below.
    ASSERT_EQ(n, static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin())) << c.value;
    EXPECT_EQ(out[static_cast<std::size_t>(n)], 0xEE) << c.value;  // nothing written past
  }
}

TEST(VarLen, WhatIsWrittenReadsBack) {
  // Both sides of each change in length, such as 127 and 128, up to 268435455, the largest value
  // four bytes hold.
  for (std::int64_t v : {0LL, 1LL, 127LL, 128LL, 16383LL, 16384LL, 2097151LL, 2097152LL, 268435455LL}) {
    std::uint8_t out[4];
    const int n = WriteVarLen(out, sizeof out, v, 4);
    ASSERT_GT(n, 0);
    std::size_t position = 0;
    std::uint32_t value = 0;
    EXPECT_EQ(ReadVarLen(out, static_cast<std::size_t>(n), position, value, 4), VarLenRead::kOk);
    EXPECT_EQ(value, static_cast<std::uint32_t>(v));
    EXPECT_EQ(position, static_cast<std::size_t>(n));
  }
}

}  // namespace
}  // namespace platform::midi
