// The records one merge call works on: a file held in memory (the song
// file, each phrase file, the output) and what the song file says as a whole.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace songweld {

// Result codes of the library; 0 is success.
enum ResultCode : std::int16_t {
  kOk = 0,
  kSystemError = -1,       // an inconsistency inside a phrase or the output
  kMemoryShort = -100,     // a memory block cannot be had
  kFileNotFound = -101,    // a file cannot be opened or created
  kCannotRead = -102,      // a file cannot be read whole
  kCannotWrite = -103,     // the output cannot be written whole
  kInvalidSongFile = -104, // the song file asks for an impossible resolution
  kInvalidSmf = -105,      // a phrase file is not a usable Standard MIDI File
};

// All times are counted in base ticks: 480 to the quarter note.
inline constexpr std::int32_t kBaseTicksPerQuarter = 480;
// A song file counts start steps in sixteenth notes.
inline constexpr std::int32_t kBaseTicksPerStep = 120;
// The time of a phrase that has no more events.
inline constexpr std::int32_t kEndTime = 0x7FFFFFFF;
// The most phrase entries a song file may hold (a 16-bit signed count).
inline constexpr std::int32_t kMaxPhraseCount = 32767;

// Widths of the text fields (characters, without the terminator). Paths
// here are file-system paths, far longer than the 127 characters of the
// original format: a phrase named by its full path under a deep home
// directory must still name its file, so paths, the path prefix and file
// names take up to the longest path the system knows.
inline constexpr std::size_t kPathWidth = 4095;    // a record's path, the song file's name
inline constexpr std::size_t kFileNameWidth = 4095;  // the path prefix and an entry's file name
inline constexpr std::size_t kNameWidth = 63;      // title and the other setting values
inline constexpr std::size_t kKeywordWidth = 15;   // a setting's keyword
// The first bytes of the output are kept for the file and track headers.
inline constexpr std::int32_t kOutputHeaderBytes = 22;

// A block of memory that holds one file's bytes. Blocks hold at most
// 2^31 - 1 bytes (sizes and positions are 32-bit signed); asking for more,
// or for more than the machine gives, fails instead of throwing. A block
// may be shared: the records of every entry that names one file hold the
// same bytes, which are freed with the last of them.
class Block {
 public:
  bool Allocate(std::int64_t size);
  // Holds the bytes of `other` too.
  void Share(const Block& other) { bytes_ = other.bytes_; }
  void Free() { bytes_.reset(); }
  bool IsAllocated() const { return static_cast<bool>(bytes_); }
  std::uint8_t* bytes() { return bytes_.get(); }
  const std::uint8_t* bytes() const { return bytes_.get(); }

 private:
  struct FreeBytes {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::shared_ptr<std::uint8_t> bytes_;
};

// One file held in memory.
struct FileRecord {
  std::string path;                // at most kPathWidth bytes
  std::int16_t channel = 0;        // phrase: channel override, negative for none
  std::int16_t multiplier = 4;     // base ticks per tick of this file
  std::int32_t startTime = 0;      // phrase: start in base ticks
  std::int32_t time = 0;           // phrase: time of its next event; output: of the last one written
  Block data;                      // the file's bytes
  std::int32_t size = 0;           // bytes in the block (output: its capacity)
  std::int32_t position = 0;       // read offset (phrase) or write offset (output)
  std::uint8_t runningStatus = 0;  // last status byte read from the phrase
};

// What the song file says as a whole.
struct SongHeader {
  std::vector<FileRecord> phraseTable;  // one record per phrase entry, in file order
  std::string title;                    // at most kNameWidth bytes
  std::int32_t phraseCount = 0;
  std::int16_t tempo = 120;             // beats per minute
  std::int16_t tpqn = 480;              // ticks per quarter note of the output
};

}  // namespace songweld
