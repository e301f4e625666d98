// Reads the pages and packets of an Ogg Opus file through libogg and
// libopus, for tests that look at how a file ends: its pre-skip, the last
// page's granule position, and how much its packets decode.
#ifndef QUAVLET_PLATFORM_MCI_TESTS_OGG_OPUS_READER_H
#define QUAVLET_PLATFORM_MCI_TESTS_OGG_OPUS_READER_H

#include <ogg/ogg.h>
#include <opus.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace oggr {

struct Stream {
  bool ok = false;
  unsigned preSkip = 0;
  std::uint64_t lastGranule = 0;  // of the last page
  bool lastIsEnd = false;         // the last page is marked the end of the stream
  std::uint64_t decoded = 0;      // samples at 48 kHz that all audio packets decode
  std::uint64_t lastPacket = 0;   // of those, the last packet's
  int pages = 0;
};

inline Stream Read(const std::string& bytes) {
  Stream s;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  bool started = false, headers = true;
  int packets = 0;
  ogg_page page;
  for (;;) {
    const int got = ogg_sync_pageout(&sync, &page);
    if (got == 0) break;
    if (got < 0) {
      s.ok = false;
      break;
    }
    if (!started) ogg_stream_init(&stream, ogg_page_serialno(&page));
    started = true;
    ogg_stream_pagein(&stream, &page);
    ++s.pages;
    s.lastGranule = static_cast<std::uint64_t>(ogg_page_granulepos(&page));
    s.lastIsEnd = ogg_page_eos(&page) != 0;
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      ++packets;
      if (packets == 1 && packet.bytes >= 19 && std::memcmp(packet.packet, "OpusHead", 8) == 0) {
        s.preSkip = packet.packet[10] | (packet.packet[11] << 8);
        s.ok = true;
      }
      if (packets <= 2) continue;
      const int n = opus_packet_get_nb_samples(packet.packet, static_cast<opus_int32>(packet.bytes), 48000);
      if (n <= 0) s.ok = false;
      headers = false;
      s.decoded += static_cast<std::uint64_t>(n);
      s.lastPacket = static_cast<std::uint64_t>(n);
    }
  }
  if (headers) s.ok = false;
  if (started) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return s;
}

}  // namespace oggr

#endif
