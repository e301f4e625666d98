/*
 * Turns description text into checked PhraseSpec records. ParsePhrases walks the lines in two
 * states: outside a block it accepts only "phrase <name>"; inside, lines with a colon go to
 * ParseVoice, other settings to SetPhraseValue, and "end" to FinishPhrase, which fills in the
 * channel and checks what can be judged only when the block is whole. The category comes from the
 * name's prefix and decides which settings, steps and defaults apply. A broken rule throws
 * ParseError with the source and a line, so a caller gets all phrases or none.
 */
#include "tools/phrasegen/description.h"

#include <string>

#include "tools/phrasegen/harmony.h"
#include "tools/phrasegen/text.h"

namespace phrasegen {
namespace {

// Only the steps that start notes; '.' and '-' are left out, and ExpandSteps admits them itself.
constexpr std::string_view kPitchedSteps = "1234567890LTFcsrpo";

int DefaultRegister(Category category) {
  switch (category) {
    case Category::kBass: return 40;
    case Category::kGuitar: return 55;
    case Category::kWind:
    case Category::kOthers: return 67;
    default: return 57;
  }
}

int DefaultChannel(Category category) {
  switch (category) {
    case Category::kDrums: return kDrumChannel;
    case Category::kBass: return kBassChannel;
    // These channels avoid the bass and drum channels, so CategoryOf judges such a phrase by its
    // program.
    default: return 1 + static_cast<int>(category);  // 3 to 8
  }
}

// Runs before the category is taken from the name. The least length of 3 leaves one character
// after the two-letter prefix.
void CheckName(const std::string& name, std::string_view source, int line) {
  if (name.size() < 3 || name.size() > 8) {
    throw ParseError(source, line, "phrase name '" + name + "' must have 3 to 8 characters");
  }
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      throw ParseError(source, line,
                       "phrase name '" + name + "' may hold only a-z, 0-9 and '_'");
    }
  }
  if (!CategoryFromPrefix(name)) {
    throw ParseError(source, line, "phrase name '" + name + "' has no category prefix");
  }
}

int FindDrum(std::string_view word) {
  for (const DrumName& drum : DrumNames()) {
    if (drum.name == word) return drum.note;
  }
  return -1;
}

// Expands "bar|bar" to four bars of `grid` steps and checks each character.
std::string ExpandSteps(const std::string& text, int grid, bool drum, std::string_view source,
                        int line) {
  // Starts with one empty bar, so text without '|' is a single bar. A trailing '|' opens another
  // empty bar, which the length check then refuses.
  std::vector<std::string> bars(1);
  for (char c : text) {
    if (c == '|') {
      bars.emplace_back();
    } else {
      bars.back() += c;
    }
  }
  // Three bars would not repeat evenly over the four bars of a phrase.
  if (bars.size() != 1 && bars.size() != 2 && bars.size() != 4) {
    throw ParseError(source, line, "write one, two or four bars");
  }
  for (const std::string& bar : bars) {
    if (static_cast<int>(bar.size()) != grid) {
      throw ParseError(source, line, "a bar has " + std::to_string(bar.size()) +
                                         " steps instead of " + std::to_string(grid));
    }
    for (char c : bar) {
      const bool ok = drum ? (c == 'x' || c == 'X' || c == 'o' || c == '.')
                           : (c == '.' || c == '-' || IsPitchedStep(c));
      if (!ok) {
        throw ParseError(source, line, std::string("'") + c + "' is not a step of this voice");
      }
    }
    // Checked on the bars as written, before they are repeated, so it also covers the seams that
    // repetition creates. The length check above ensures that bar[0] exists.
    if (!drum && bar[0] == '-') {
      throw ParseError(source, line, "a note may not be held over a bar line: the chord changes");
    }
  }
  std::string steps;
  // Two bars A|B become A B A B, since bar % 2 runs 0, 1, 0, 1; a single bar is copied four times.
  for (int bar = 0; bar < kBars; ++bar) steps += bars[bar % bars.size()];
  return steps;
}

// The first word decides the kind of voice, key and value pairs follow up to the colon, and the
// rest of the line holds the steps.
void ParseVoice(const SourceLine& line, PhraseSpec& spec, std::string_view source) {
  Voice voice;
  voice.line = line.number;
  const bool drumPhrase = spec.category == Category::kDrums;
  const std::string& kind = line.words[0];
  if (kind == "voice") {
    if (drumPhrase) throw ParseError(source, line.number, "a drum phrase names its drums");
    voice.reg = DefaultRegister(spec.category);
  } else {
    voice.drumNote = FindDrum(kind);
    if (voice.drumNote < 0) {
      throw ParseError(source, line.number, "'" + kind + "' is neither a drum nor 'voice'");
    }
    if (!drumPhrase) throw ParseError(source, line.number, "only drum phrases play drums");
    // Drums start louder than the 90 that pitched voices keep from Voice; a "vel" setting below
    // replaces either.
    voice.velocity = 100;
  }
  // Walks in pairs from the word after the voice's name; a key given twice keeps its last value.
  for (std::size_t i = 1; i < line.words.size(); i += 2) {
    const std::string& key = line.words[i];
    if (i + 1 >= line.words.size()) {
      throw ParseError(source, line.number, "'" + key + "' needs a value");
    }
    const std::string& value = line.words[i + 1];
    if (key == "vel") {
      voice.velocity = ParseInt(value, 1, 127, "vel", source, line.number);
    } else if (key == "gate" && !drumPhrase) {
      // In a drum phrase "gate" and "reg" fail these conditions and end up as unknown settings.
      voice.gate = ParseInt(value, 10, 100, "gate", source, line.number);
    } else if (key == "reg" && !drumPhrase) {
      voice.reg = ParseInt(value, 24, 96, "reg", source, line.number);
    } else {
      throw ParseError(source, line.number, "unknown voice setting '" + key + "'");
    }
  }
  // Uses the grid as it stands now, which is why SetPhraseValue refuses a new grid once a voice
  // exists.
  voice.steps = ExpandSteps(line.rest, spec.grid, drumPhrase, source, line.number);
  spec.voices.push_back(std::move(voice));
}

// The pointer to member lets one loop check and store the settings that differ only in name, field
// and limits.
struct NumberSetting {
  std::string_view key;
  int PhraseSpec::*field;
  int low;
  int high;
};

constexpr NumberSetting kNumberSettings[] = {
    {"channel", &PhraseSpec::channel, 0, 15}, {"tempo", &PhraseSpec::tempo, 30, 280},
    {"volume", &PhraseSpec::volume, 0, 127},  {"pan", &PhraseSpec::pan, 0, 127},
    {"reverb", &PhraseSpec::reverb, 0, 127},  {"chorus", &PhraseSpec::chorus, 0, 127},
    {"swing", &PhraseSpec::swing, 0, 75},
};

void SetPhraseValue(const SourceLine& line, PhraseSpec& spec, std::string_view source) {
  const auto& w = line.words;
  if (w.size() != 2) throw ParseError(source, line.number, "write: " + w[0] + " <value>");
  const bool drums = spec.category == Category::kDrums;
  const std::string& key = w[0];
  const std::string& value = w[1];
  // The word must suit the category: "kit" in a melodic phrase or "program" in a drum phrase falls
  // through to the unknown setting error.
  if ((key == "program" && !drums) || (key == "kit" && drums)) {
    spec.program = ParseInt(value, 0, 127, key, source, line.number);
    return;
  }
  if (key == "grid") {
    // Stored steps would no longer fit: a voice read at grid 16 has 64 steps, while grid 8 needs
    // 32.
    if (!spec.voices.empty()) {
      throw ParseError(source, line.number, "the grid must be set before the voices");
    }
    spec.grid = ParseInt(value, 8, 24, key, source, line.number);
    if (spec.grid != 8 && spec.grid != 12 && spec.grid != 16 && spec.grid != 24) {
      throw ParseError(source, line.number, "grid must be 8, 12, 16 or 24 steps per bar");
    }
    return;
  }
  for (const NumberSetting& setting : kNumberSettings) {
    if (key == setting.key) {
      spec.*setting.field = ParseInt(value, setting.low, setting.high, key, source, line.number);
      return;
    }
  }
  throw ParseError(source, line.number, "unknown setting '" + key + "'");
}

void FinishPhrase(PhraseSpec& spec, std::string_view source, int endLine) {
  // -1 is the value of a program that was never set; zero is a valid program.
  if (spec.program < 0) {
    throw ParseError(source, spec.line, spec.name + ": no " +
                                            (spec.category == Category::kDrums ? "kit" : "program"));
  }
  if (spec.voices.empty()) throw ParseError(source, endLine, spec.name + ": no voices");
  // Must come before the category check, which needs a real channel.
  if (spec.channel < 0) spec.channel = DefaultChannel(spec.category);
  // Ensures that the name's prefix agrees with the category the finished file would sort into. A
  // bass phrase with program 33 moved to channel 3, for example, would sort into Guitar and is
  // refused.
  if (CategoryOf(spec.channel, spec.program) != spec.category) {
    throw ParseError(source, spec.line,
                     spec.name + ": channel " + std::to_string(spec.channel) + " with program " +
                         std::to_string(spec.program) + " sorts into " +
                         std::string(CategoryName(CategoryOf(spec.channel, spec.program))) +
                         ", not " + std::string(CategoryName(spec.category)));
  }
  if (spec.swing != 0 && spec.grid != 8 && spec.grid != 16) {
    throw ParseError(source, spec.line, spec.name + ": swing needs a grid of 8 or 16");
  }
}

}  // namespace

bool IsPitchedStep(char c) { return c != '\0' && kPitchedSteps.find(c) != std::string_view::npos; }

// Built on the first call and kept, so the reference stays valid. Names are unique but notes are
// not: "ftom" and "timpf" both mean 41.
const std::vector<DrumName>& DrumNames() {
  static const std::vector<DrumName> kDrums = {
      {"kick2", 35},  {"kick", 36},    {"rim", 37},     {"snare", 38},   {"clap", 39},
      {"snare2", 40}, {"ftom", 41},    {"hat", 42},     {"ftom2", 43},   {"phat", 44},
      {"ltom", 45},   {"ohat", 46},    {"lmtom", 47},   {"hmtom", 48},   {"crash", 49},
      {"htom", 50},   {"ride", 51},    {"china", 52},   {"bell", 53},    {"tamb", 54},
      {"splash", 55}, {"cowbell", 56}, {"crash2", 57},  {"vibra", 58},   {"ride2", 59},
      {"hbongo", 60}, {"lbongo", 61},  {"mconga", 62},  {"hconga", 63},  {"lconga", 64},
      {"htimb", 65},  {"ltimb", 66},   {"hagogo", 67},  {"lagogo", 68},  {"cabasa", 69},
      {"maracas", 70}, {"swhistle", 71}, {"lwhistle", 72}, {"sguiro", 73}, {"lguiro", 74},
      {"claves", 75}, {"hwood", 76},   {"lwood", 77},   {"mcuica", 78},  {"ocuica", 79},
      {"mtri", 80},   {"otri", 81},
      // Timpani of the orchestra set (the toms of the other sets).
      {"timpf", 41},  {"timpg", 43},   {"timpa", 45},   {"timpc", 48},   {"timpd", 50},
      {"timpe", 52},
  };
  return kDrums;
}

std::vector<PhraseSpec> ParsePhrases(std::string_view text, std::string_view source) {
  std::vector<PhraseSpec> phrases;
  bool inPhrase = false;
  for (const SourceLine& line : SplitLines(text, source)) {
    // A line that starts with ':' has no words; refusing it here lets the code below read
    // words[0].
    if (line.words.empty()) throw ParseError(source, line.number, "a voice needs a name");
    const std::string& key = line.words[0];
    if (!inPhrase) {
      if (key != "phrase" || line.words.size() != 2 || line.hasColon) {
        throw ParseError(source, line.number, "expected: phrase <name>");
      }
      PhraseSpec spec;
      spec.name = line.words[1];
      CheckName(spec.name, source, line.number);
      // CheckName has thrown for a name without a prefix, so the optional holds a value.
      spec.category = *CategoryFromPrefix(spec.name);
      spec.source = std::string(source);
      spec.line = line.number;
      phrases.push_back(std::move(spec));
      inPhrase = true;
      continue;
    }
    // Fetched anew for each line, because adding a phrase may move the vector's elements.
    PhraseSpec& spec = phrases.back();
    // "end" with further words or a colon does not close the block; it is handled as a setting or
    // a voice and refused there.
    if (key == "end" && line.words.size() == 1 && !line.hasColon) {
      FinishPhrase(spec, source, line.number);
      inPhrase = false;
    } else if (key == "phrase") {
      throw ParseError(source, line.number, spec.name + " has no 'end'");
    } else if (line.hasColon) {
      ParseVoice(line, spec, source);
    } else {
      SetPhraseValue(line, spec, source);
    }
  }
  // Reports the line where the open phrase began, as the text has run out.
  if (inPhrase) throw ParseError(source, phrases.back().line, phrases.back().name + " has no 'end'");
  return phrases;
}

}  // namespace phrasegen
