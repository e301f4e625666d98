#include "platform/mci/ogg_opus_end.h"

#include <ogg/ogg.h>
#include <opus.h>

#include <climits>
#include <cstring>
#include <vector>

namespace platform::mci {

namespace {

// Where a page lies in the bytes it was found in.
struct PageAt {
  std::size_t offset = 0;
  std::size_t headerLength = 0;
  std::size_t bodyLength = 0;
  std::int64_t granule = -1;
  int serial = 0;
  bool endOfStream = false;
  bool continued = false;
};

// The whole pages at the start of `bytes`, each checked by libogg
// (capture pattern, sizes, checksum), one after another; the count of
// bytes they fill. What follows them is an incomplete page or no page.
std::size_t LeadingPages(std::string_view bytes, std::vector<PageAt>& pages) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(LONG_MAX)) return 0;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  struct Clear {
    ogg_sync_state& s;
    ~Clear() { ogg_sync_clear(&s); }
  } clear{sync};
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  if (!buffer) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (ogg_sync_wrote(&sync, static_cast<long>(bytes.size())) != 0) return 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    ogg_page page;
    // 0: an incomplete page; below 0: bytes that are no page.
    const long n = ogg_sync_pageseek(&sync, &page);
    if (n <= 0) break;
    PageAt p;
    p.offset = at;
    p.headerLength = static_cast<std::size_t>(page.header_len);
    p.bodyLength = static_cast<std::size_t>(page.body_len);
    p.granule = ogg_page_granulepos(&page);
    p.serial = ogg_page_serialno(&page);
    p.endOfStream = ogg_page_eos(&page) != 0;
    p.continued = ogg_page_continued(&page) != 0;
    if (p.headerLength + p.bodyLength != static_cast<std::size_t>(n)) break;
    pages.push_back(p);
    at += static_cast<std::size_t>(n);
  }
  return at;
}

// The pages `bytes` hold; false unless they fill the bytes exactly.
bool SplitPages(std::string_view bytes, std::vector<PageAt>& pages) {
  return LeadingPages(bytes, pages) == bytes.size() && !pages.empty();
}

// A packet that completes on a page: where its bytes lie in the page's
// body, and how many lacing values of the page it takes up to its end.
struct PacketOn {
  std::size_t offset = 0;
  std::size_t size = 0;
  std::size_t segmentsThrough = 0;
};

// The packets that complete on `page`, whose header and body lie in
// `bytes`; a packet still going on at the page's end is left out.
std::vector<PacketOn> CompletedPackets(std::string_view bytes, const PageAt& page) {
  std::vector<PacketOn> packets;
  const auto* header = reinterpret_cast<const unsigned char*>(bytes.data() + page.offset);
  const std::size_t segments = header[26];  // libogg has checked 27 + segments bytes of header
  std::size_t offset = 0, size = 0;
  for (std::size_t s = 0; s < segments; ++s) {
    const unsigned lacing = header[27 + s];
    size += lacing;
    if (lacing < 255) {
      packets.push_back({offset, size, s + 1});
      offset += size;
      size = 0;
    }
  }
  return packets;
}

void PutLe64(unsigned char* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::optional<std::uint16_t> OggOpusPreSkip(std::string_view bytes) {
  // The first page alone: an OpusHead page is short, the pages after it
  // need not be given whole.
  if (bytes.size() < 27) return std::nullopt;
  const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t length = 27 + std::size_t{header[26]};
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t s = 0; s < header[26]; ++s) length += header[27 + s];
  if (bytes.size() < length) return std::nullopt;
  std::vector<PageAt> pages;
  if (!SplitPages(bytes.substr(0, length), pages) || pages.size() != 1 || pages[0].continued) return std::nullopt;
  const std::string_view body = bytes.substr(pages[0].headerLength, pages[0].bodyLength);
  // "OpusHead", version, channels, pre-skip (little-endian), ...: 19 bytes
  // at least.
  if (body.size() < 19 || body.compare(0, 8, "OpusHead") != 0) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  return static_cast<std::uint16_t>(b[10] | (b[11] << 8));
}

std::size_t OggBytesBeforeLastPage(std::string_view bytes) {
  std::vector<PageAt> pages;
  LeadingPages(bytes, pages);
  return pages.size() < 2 ? 0 : pages.back().offset;
}

bool EndOggOpusAt(std::string& pages, std::uint64_t end) {
  std::vector<PageAt> found;
  if (end == 0 || !SplitPages(pages, found)) return false;
  for (const PageAt& p : found)
    if (p.serial != found[0].serial) return false;
  // The first page on which a packet completes at or past the end.
  std::size_t k = 0;
  while (k < found.size() && (found[k].granule < 0 || static_cast<std::uint64_t>(found[k].granule) < end)) {
    if (found[k].endOfStream) return false;  // ends before the sound does
    ++k;
  }
  if (k == found.size()) return false;
  const PageAt& page = found[k];
  if (page.continued) return false;  // its first packet began on a page before
  const std::vector<PacketOn> packets = CompletedPackets(pages, page);
  const auto* body = reinterpret_cast<const unsigned char*>(pages.data() + page.offset + page.headerLength);
  std::vector<std::uint64_t> durations;
  std::uint64_t total = 0;
  for (const PacketOn& p : packets) {
    if (p.size == 0) return false;
    const int samples = opus_packet_get_nb_samples(body + p.offset, static_cast<opus_int32>(p.size), 48000);
    if (samples <= 0) return false;
    durations.push_back(static_cast<std::uint64_t>(samples));
    total += static_cast<std::uint64_t>(samples);
  }
  const auto granule = static_cast<std::uint64_t>(page.granule);
  if (packets.empty()) return false;
  // Where the page's packets start: where the page before ended, or, on
  // a page not yet marked the last, its granule position (where its last
  // completed packet ends) less their length.
  std::uint64_t start = 0;
  std::size_t before = k;
  while (before > 0 && found[before - 1].granule < 0) --before;
  if (before > 0) {
    start = static_cast<std::uint64_t>(found[before - 1].granule);
    if (!page.endOfStream && start + total != granule) return false;
  } else {
    if (page.endOfStream || total > granule) return false;
    start = granule - total;
  }
  // The first packet that decodes up to or past the end.
  std::uint64_t packetEnd = start;
  std::size_t last = 0;
  for (; last < packets.size(); ++last) {
    if (packetEnd >= end) return false;  // this packet starts past the end
    packetEnd += durations[last];
    if (packetEnd >= end) break;
  }
  if (last == packets.size()) return false;

  const PacketOn& kept = packets[last];
  std::string header = pages.substr(page.offset, 27 + kept.segmentsThrough);
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  h[5] |= 0x04;  // end of stream
  PutLe64(h + 6, end);
  h[26] = static_cast<unsigned char>(kept.segmentsThrough);
  std::string newBody = pages.substr(page.offset + page.headerLength, kept.offset + kept.size);
  ogg_page og;
  og.header = h;
  og.header_len = static_cast<long>(header.size());
  og.body = reinterpret_cast<unsigned char*>(newBody.data());
  og.body_len = static_cast<long>(newBody.size());
  ogg_page_checksum_set(&og);
  pages.resize(page.offset);
  pages += header;
  pages += newBody;
  return true;
}

}  // namespace platform::mci
