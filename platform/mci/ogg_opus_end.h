// The end of an Ogg Opus stream, to the sample.
//
// An Opus encoder hands out each sample only after it has seen a few
// milliseconds past it (its look-ahead, which a file's pre-skip undoes at
// the start), and it encodes whole packets. So a stream that is to end on
// its last sample is encoded on past it, and its last page says where the
// sound ends: its granule position counts fewer samples than its packets
// decode, and decoders drop the rest (RFC 7845, "End Trimming"). Reads
// whole pages only: every length is checked against the bytes given.
#ifndef QUAVLET_PLATFORM_MCI_OGG_OPUS_END_H
#define QUAVLET_PLATFORM_MCI_OGG_OPUS_END_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::mci {

// The pre-skip (samples at 48 kHz) that the OpusHead packet on the first
// page of `bytes` gives; nullopt when `bytes` do not begin with a whole,
// intact page holding one.
std::optional<std::uint16_t> OggOpusPreSkip(std::string_view bytes);

// How many bytes at the start of `bytes` are whole, intact pages before
// the last whole page: what can go on while that page, and whatever
// follows it, stays to be changed. 0 when `bytes` do not begin with two
// whole pages.
std::size_t OggBytesBeforeLastPage(std::string_view bytes);

// `pages` are the last pages of an Ogg Opus stream, whole and in order,
// and the sound ends at granule position `end` (pre-skip plus the samples
// of the sound). The packet that first decodes up to or past `end` becomes
// the stream's last: its page loses the packets after it, is marked the
// end of the stream with granule position `end` and gets its checksum
// anew; the pages after it go. So what is trimmed is less than that one
// packet. Where that page's packets start is told by the page before it
// (when it is given) or by the page itself (unless it is already marked
// the last: then its granule position may be trimmed). False, with
// `pages` as they were, when they are not whole, intact pages of one
// stream, or no packet on them reaches `end`, or the packet that does
// cannot be the last (it starts at or past `end`, begins on a page before
// them, or where it starts is not told).
bool EndOggOpusAt(std::string& pages, std::uint64_t end);

}  // namespace platform::mci

#endif
