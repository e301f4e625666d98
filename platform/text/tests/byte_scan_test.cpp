#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text/byte_scan.h"

namespace {

using platform::text::scan::FindAny;
using platform::text::scan::FindControl;
using platform::text::scan::FindNonDigit;

// Texts of bytes near the ones looked for (a byte one above a match is
// where a borrow between bytes would mark wrongly), at every length
// and start around a word's eight bytes.
TEST(ByteScan, FindsTheFirstMatchAtEveryPlace) {
  const std::string near = std::string("\x00\x01\x08\x09\x0a\x1f\x20\x21\x22\x23\x24\x25\x7e\x7f\x80\x81\x9f\xa0\xff", 19) + "a%/09:\xb0\xb9\xba";
  // Runs of digits, broken by the bytes next to them and by their images
  // with the high bit set.
  const std::string digits = std::string("012345678901234567890123456789/:\xb0\xb9\x00", 35);
  std::mt19937 random(21);
  for (int round = 0; round < 40000; ++round) {
    const std::string& alphabet = round % 2 == 0 ? near : digits;
    std::string text(random() % 40, '\0');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t quote = n, blank = n, control = n, nonDigit = n;
    for (std::size_t i = n; i-- > from;) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      if (c == '"' || c == '%') quote = i;
      if (c == ' ' || c == '\t' || c == '"') blank = i;
      if (c < 0x20 || c == 0x7f) control = i;
      if (c < '0' || c > '9') nonDigit = i;
    }
    SCOPED_TRACE(testing::PrintToString(text) + " from " + std::to_string(from));
    EXPECT_EQ(FindAny(p, n, from, '"', '%'), quote);
    EXPECT_EQ(FindAny(p, n, from, ' ', '\t', '"'), blank);
    EXPECT_EQ(FindControl(p, n, from), control);
    EXPECT_EQ(FindNonDigit(p, n, from), nonDigit);
  }
}

// Every byte equal to the one sought is marked, and no other: counting the
// marks counts the bytes (profile files count their line ends so).
TEST(ByteScan, MarksExactlyTheBytesEqualToTheOneSought) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    char bytes[8];
    for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? '\n' : random());
    const std::uint64_t marks = platform::text::scan::Marks(platform::text::scan::LoadWord(bytes), '\n');
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ((marks >> (8 * i + 7)) & 1, bytes[i] == '\n' ? 1u : 0u) << round << " byte " << i;
    EXPECT_EQ(marks & ~platform::text::scan::kHigh, 0u);
  }
}

}  // namespace
