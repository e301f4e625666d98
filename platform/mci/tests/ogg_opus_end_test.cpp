// The end of an Ogg Opus stream cut to the sample, on streams made here
// with libogg: pages of packets whose first byte says how long they last.
#include "platform/mci/ogg_opus_end.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <string>
#include <vector>

#include "ogg_opus_reader.h"

namespace platform::mci {
namespace {

constexpr std::uint64_t kPacket = 960;  // 20 ms at 48 kHz

// An OpusHead packet: version 1, stereo, pre-skip 312, 48 kHz.
std::string OpusHead() {
  std::string h = "OpusHead";
  h += '\x01';
  h += '\x02';
  h += std::string("\x38\x01", 2);
  h += std::string("\x80\xbb\x00\x00", 4);
  h += std::string("\x00\x00\x00", 3);
  return h;
}

// An OpusTags packet: vendor "test", no comments.
std::string OpusTags() { return std::string("OpusTags\x04\0\0\0test\0\0\0\0", 20); }

// An Opus packet of `samples` (480 or 960) of stereo CELT: its first byte
// tells the length, the rest is filler of `size` bytes in all.
std::string Packet(std::uint64_t samples, std::size_t size = 300) {
  std::string p(size, '\x55');
  p[0] = static_cast<char>(samples == 480 ? 0xF4 : 0xFC);
  return p;
}

// A stream: the head page and the tags page, then one page per entry with that many packets
// of kPacket. The last page is marked the end; its granule position is
// `trim` short of what its packets decode.
std::string Stream(const std::vector<int>& pages, std::uint64_t trim = 0, int serial = 1234) {
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  std::string out;
  auto flush = [&] {
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
      out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
      out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    }
  };
  std::string head = OpusHead();
  ogg_packet op{};
  op.packet = reinterpret_cast<unsigned char*>(head.data());
  op.bytes = static_cast<long>(head.size());
  op.b_o_s = 1;
  op.granulepos = 0;
  ogg_stream_packetin(&os, &op);
  flush();
  std::string tags = OpusTags();
  ogg_packet tp{};
  tp.packet = reinterpret_cast<unsigned char*>(tags.data());
  tp.bytes = static_cast<long>(tags.size());
  tp.packetno = 1;
  ogg_stream_packetin(&os, &tp);
  flush();
  std::uint64_t granule = 0;
  long number = 1;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (int i = 0; i < pages[p]; ++i) {
      std::string packet = Packet(kPacket);
      granule += kPacket;
      const bool last = p + 1 == pages.size() && i + 1 == pages[p];
      ogg_packet a{};
      a.packet = reinterpret_cast<unsigned char*>(packet.data());
      a.bytes = static_cast<long>(packet.size());
      a.e_o_s = last ? 1 : 0;
      a.granulepos = static_cast<ogg_int64_t>(last ? granule - trim : granule);
      a.packetno = ++number;
      ogg_stream_packetin(&os, &a);
    }
    flush();
  }
  ogg_stream_clear(&os);
  return out;
}

TEST(OggOpusEnd, TheFirstPacketToReachTheEndIsTheLastAndItsPageSaysWhere) {
  struct Case {
    const char* what;
    std::vector<int> pages;
    std::uint64_t trim;  // of the stream before it is cut
    std::uint64_t end;
    int pagesAfter;              // the head and tags pages included
    std::uint64_t decodedAfter;  // what the packets kept decode
  } cases[] = {
      {"within a page's third packet", {5, 5, 5}, 0, 7 * kPacket + 100, 4, 8 * kPacket},
      {"on a packet's last sample", {5, 5, 5}, 0, 8 * kPacket, 4, 8 * kPacket},
      {"one past a page's end", {5, 5, 5}, 0, 5 * kPacket + 1, 4, 6 * kPacket},
      {"on a page's end", {5, 5, 5}, 0, 5 * kPacket, 3, 5 * kPacket},
      {"within the last page", {5, 5}, 0, 9 * kPacket + 7, 4, 10 * kPacket},
      {"within a last page that trims already", {5, 5}, 500, 8 * kPacket + 3, 4, 9 * kPacket},
      {"on the first audio page", {4}, 0, 100, 3, kPacket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = Stream(c.pages, c.trim);
    ASSERT_TRUE(EndOggOpusAt(bytes, c.end));
    const oggr::Stream s = oggr::Read(bytes);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.pages, c.pagesAfter);  // a page with a wrong checksum would not count
    EXPECT_TRUE(s.lastIsEnd);
    EXPECT_EQ(s.lastGranule, c.end);
    EXPECT_EQ(s.decoded, c.decodedAfter);
    EXPECT_LT(s.decoded - s.lastGranule, s.lastPacket);
    // Cut once, the stream is as it should be: cutting it again at the
    // same place changes nothing.
    std::string again = bytes;
    ASSERT_TRUE(EndOggOpusAt(again, c.end));
    EXPECT_EQ(again, bytes);
  }
}

std::string LastPage(const std::string& stream) { return stream.substr(OggBytesBeforeLastPage(stream)); }
std::string AllButTheLastPage(const std::string& stream) { return stream.substr(0, OggBytesBeforeLastPage(stream)); }

TEST(OggOpusEnd, WhatCannotBeCutIsLeftAsItWas) {
  const std::string stream = Stream({5, 5});
  std::string flipped = stream;
  flipped[flipped.size() - 10] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t end;
  } cases[] = {
      {"an end past every packet", stream, 10 * kPacket + 1},
      {"an end at 0", stream, 0},
      {"no bytes", "", 100},
      {"bytes after the pages", stream + "OggS", 100},
      {"the last page cut short", stream.substr(0, stream.size() - 1), 9 * kPacket},
      {"a byte changed", flipped, 9 * kPacket},
      {"a marked last page with nothing before it to tell where it starts", LastPage(stream), 9 * kPacket},
      {"a page of another stream", AllButTheLastPage(stream) + LastPage(Stream({5, 5}, 0, 99)), 9 * kPacket},
      {"a page marked last before the end", Stream({5}) + LastPage(stream), 7 * kPacket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    EXPECT_FALSE(EndOggOpusAt(bytes, c.end));
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(OggOpusEnd, ThePreSkipIsReadFromTheHeadPage) {
  const std::string stream = Stream({2});
  EXPECT_EQ(OggOpusPreSkip(stream), 312);
  EXPECT_EQ(OggOpusPreSkip(stream.substr(0, 47)), 312);  // the head page alone
  EXPECT_EQ(OggOpusPreSkip(stream.substr(0, 46)), std::nullopt);
  EXPECT_EQ(OggOpusPreSkip(stream.substr(47)), std::nullopt);  // an audio page
  EXPECT_EQ(OggOpusPreSkip(""), std::nullopt);
  std::string flipped = stream;
  flipped[40] ^= 1;
  EXPECT_EQ(OggOpusPreSkip(flipped), std::nullopt);
}

TEST(OggOpusEnd, AllButTheLastWholePageCanGoOn) {
  const std::string stream = Stream({3, 3, 3});
  const std::size_t last = OggBytesBeforeLastPage(stream);
  ASSERT_GT(last, 47u);
  EXPECT_EQ(stream.compare(last, 4, "OggS"), 0);
  EXPECT_EQ(OggBytesBeforeLastPage(stream.substr(0, last)), stream.rfind("OggS", last - 1));
  // An incomplete page after the last whole one stays with it.
  EXPECT_EQ(OggBytesBeforeLastPage(stream + stream.substr(47, 30)), last);
  EXPECT_EQ(OggBytesBeforeLastPage(stream.substr(0, 47)), 0u);
  EXPECT_EQ(OggBytesBeforeLastPage("no pages at all"), 0u);
}

}  // namespace
}  // namespace platform::mci
