// Fuzz target: a song file and up to eight phrase files (see fuzz_input.h)
// are written to a scratch folder and merged. The folder is in a file tree
// in memory, reached through the same file layer calls as one on the disk,
// and is the current folder of that tree, where relative phrase names start. Whatever the bytes, the call
// must return one of the library's codes, keep its message within 99 bytes
// of the buffer and, on success, leave a well-formed file header.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "merge/core/phrase_events.h"
#include "merge/core/song_weld.h"
#include "merge/fuzz/fuzz_input.h"
#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_songweld: %s\n", what);
  std::abort();
}

// The one-pass decoder, read from an entry's start and on its channel,
// must give exactly the run that stepping the bytes event by event gives,
// whatever they are: each phrase part is taken as a
// track, its first byte choosing the channel and its second the resolution.
void CheckDecoders(std::string_view bytes) {
  // One record for both: the one-pass decoder only reads it (a const
  // reference), so the stepwise one starts from exactly the same record.
  songweld::FileRecord phrase, scratch;
  if (!phrase.data.Allocate(static_cast<std::int64_t>(bytes.size()))) Fail("no memory for a track");
  if (!bytes.empty()) std::memcpy(phrase.data.bytes(), bytes.data(), bytes.size());
  phrase.size = static_cast<std::int32_t>(bytes.size());
  phrase.position = bytes.size() >= 2 ? 2 : 0;
  phrase.channel = bytes.empty() ? -1 : static_cast<std::int16_t>(static_cast<int>(bytes[0] & 0x1F) - 8);
  phrase.multiplier = bytes.size() < 2 ? 4 : static_cast<std::int16_t>(480 / (1 + (bytes[1] & 0xFF)));
  phrase.time = bytes.size() >= 3 && (bytes[2] & 1) ? 0x7FFFF000 : 0;
  if (!scratch.data.Allocate(static_cast<std::int64_t>(bytes.size()) + 1)) Fail("no memory for a track");
  scratch.size = static_cast<std::int32_t>(bytes.size()) + 1;
  // Kept from one input to the next, so that only their contents are new.
  static std::vector<songweld::PhraseEvent> decoded, a, b;
  static std::vector<std::uint8_t> longDecoded, longA, longB;
  decoded.clear();
  a.clear();
  b.clear();
  longDecoded.clear();
  longA.clear();
  longB.clear();
  // The run made once for a file, read as this entry reads it.
  songweld::DecodePhrase(phrase, decoded, longDecoded);
  songweld::EntryRun(decoded.data(), longDecoded, songweld::ReadingOf(phrase), a, longA);
  songweld::DecodePhraseStepwise(phrase, scratch, b, longB);
  if (a.size() != b.size() || longA != longB) Fail("decoders differ");
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].time != b[i].time || a[i].word != b[i].word) Fail("decoders differ");
}

const std::string& PhraseName(std::size_t k) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < songweld::fuzzing::kMaxPhraseFiles; ++i) {
      const std::string number = std::to_string(i);
      out.push_back("p" + number + ".mid");
    }
    return out;
  }();
  return names.at(k);
}

bool IsResultCode(int rc) { return rc == 0 || rc == -1 || (rc <= -100 && rc >= -105); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Kept to the very end: nothing may reach a tree already gone.
  auto* memory = new platform::fs::testing::MemorySystem;
  platform::fs::UseSystem(memory);
  if (!platform::fs::MakeDirectory("/songweld-fuzz", platform::fs::Target::kAsGiven) ||
      !memory->SetCurrentDirectory("/songweld-fuzz"))
    Fail("cannot make a scratch folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::string_view> parts;  // kept from one input to the next
  songweld::fuzzing::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), parts);
  if (!platform::fs::WriteFile("song.sng", parts[0])) Fail("cannot write the song file");
  // Exactly this input's phrases are there during the merge: those of the
  // input before are overwritten, or removed when this one has fewer.
  static std::size_t phrasesThere = 0;
  for (std::size_t k = 1; k < parts.size(); ++k)
    if (!platform::fs::WriteFile(PhraseName(k - 1), parts[k])) Fail("cannot write a phrase");
  for (std::size_t k = parts.size() - 1; k < phrasesThere; ++k)
    if (!platform::fs::RemoveFile(PhraseName(k))) Fail("cannot remove a phrase");
  phrasesThere = parts.size() - 1;

  for (std::size_t k = 1; k < parts.size(); ++k) CheckDecoders(parts[k]);

  char message[128];
  std::memset(message, 0xA5, sizeof message);
  const int rc = songweld::SongWeld("song.sng", message);
  if (!IsResultCode(rc)) Fail("unknown result code");
  for (std::size_t i = 99; i < sizeof message; ++i)
    if (static_cast<unsigned char>(message[i]) != 0xA5) Fail("message beyond 99 bytes");
  if (rc == 0) {
    for (unsigned char c : message)
      if (c != 0xA5) Fail("message written on success");
    std::string out;
    if (!platform::fs::ReadFile("song.sng", out)) Fail("output missing");
    if (out.size() < 33 || out.compare(0, 4, "MThd") != 0 || out.compare(14, 4, "MTrk") != 0) Fail("bad header");
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<unsigned char>(out[18])) << 24 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(out[19])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(out[20])) << 8 |
                                 static_cast<unsigned char>(out[21]);
    if (length != out.size() - 22) Fail("track length does not match");
    if (out.compare(out.size() - 3, 3, "\xFF\x2F\x00", 3) != 0) Fail("no end of track");
  } else if (std::memchr(message, '\0', 99) == nullptr) {
    Fail("message not terminated");
  }
  return 0;
}
