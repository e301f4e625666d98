// Feeds arbitrary text to the three description readers of the
// generator (progression, phrases, songs) and renders whatever they
// accept. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tools/phrasegen/description.h"
#include "tools/phrasegen/harmony.h"
#include "tools/phrasegen/render.h"
#include "tools/phrasegen/song.h"
#include "tools/phrasegen/text.h"

// The bytes after the first are the text, so an input of one byte tests the chosen reader with
// empty text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A fixed, valid progression, parsed once, so that the phrase case depends only on the fuzzed
  // phrases.
  static const phrasegen::Harmony harmony =
      phrasegen::Harmony::Parse("key C major\nchords A F C G\n", "fuzz");
  // ParseError is the expected answer to bad text and is swallowed below; an exception of another
  // type escapes and shows up as a failure.
  try {
    switch (data[0] % 3) {
      case 0: {
        const phrasegen::Harmony h = phrasegen::Harmony::Parse(text, "fuzz");
        for (int bar = 0; bar < phrasegen::kBars; ++bar) {
          // Tries each pitched step in each bar, since the chord root differs from bar to bar.
          for (char step : std::string_view("1234567890LTFcsrpo")) {
            phrasegen::StepPitches(step, bar, 60, h);
          }
        }
        break;
      }
      case 1:
        for (const phrasegen::PhraseSpec& spec : phrasegen::ParsePhrases(text, "fuzz")) {
          phrasegen::RenderPhrase(spec, harmony);
        }
        break;
      default: {
        // One phrase each for drums, bass and a melodic track, giving songs names they can refer
        // to.
        const std::map<std::string, phrasegen::Category> library = {
            {"drx", phrasegen::Category::kDrums},
            {"bsx", phrasegen::Category::kBass},
            {"gtx", phrasegen::Category::kGuitar}};
        phrasegen::WriteDocument(phrasegen::ParseSong(text, "fuzz"), library, "p/", 480, "fuzz");
        break;
      }
    }
  } catch (const phrasegen::ParseError&) {
  }
  return 0;
}
