/*
 * Turns the step characters of a phrase into timed MIDI events and has WriteSmf0 make a file of
 * them. RenderPhrase adds the set-up events first, then RenderVoice walks each voice and adds a
 * note-on and note-off pair for each pitch. Pitched steps get their notes from StepPitches, which
 * asks Harmony about the bar's chord; drum voices repeat one fixed note. All events gather in one
 * vector, and their tick and order number, not the moment they were added, decide where they land.
 */
#include "tools/phrasegen/render.h"

#include <algorithm>
#include <cstdint>

#include "tools/phrasegen/smf.h"
#include "tools/phrasegen/text.h"

namespace phrasegen {
namespace {

// In ticks, an eighth of a quarter note. Drum hits use this whatever the voice's gate says.
constexpr int kDrumLength = 60;
// Keeps a small gate from giving a length of 0, where the note-off would sort before its own
// note-on and leave the note hanging.
constexpr int kShortestNote = 20;

// Order of events that share a tick.
enum Order : int { kOrderSetup = -100, kOrderProgram = -50, kOrderOff = 0, kOrderOn = 1 };

// The 32-bit FNV-1a hash, with the seed mixed into its starting value. The multiplication is meant
// to wrap, and the unsigned char keeps bytes above 127 from being sign-extended.
std::uint32_t Fnv1a(std::string_view text, std::uint32_t seed) {
  std::uint32_t h = 2166136261u ^ seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// A small, repeatable variation of loudness (-3..3) for each note, so that
// repeated bars do not sound machine-stamped while the files stay the same
// from build to build.
int Humanize(const std::string& name, std::size_t voice, std::size_t step) {
  const std::uint32_t h =
      Fnv1a(name, static_cast<std::uint32_t>(voice * 7919u + step * 104729u + 1u));
  // The remainder is 0 to 6, so taking 3 away centres it on zero.
  return static_cast<int>((h >> 8) % 7) - 3;
}

// Loudness by the step's place in the bar: the downbeat strongest, then
// the half bar, the beats, the off-beats; the steps between softest.
int MetricAccent(int pos, int grid) {
  // At grid 16 a beat is 4 steps: step 0 gets 8, step 8 gets 5, steps 4 and 12 get 3, steps 2, 6,
  // 10 and 14 get 0 and the odd ones -6. At grid 12 a beat is 3 steps and has no middle step, so
  // all steps between beats get -6. The grid must be at least 4, or the beat would be 0 and the
  // remainder undefined.
  const int beat = grid / 4;
  if (pos == 0) return 8;
  if (pos == grid / 2) return 5;
  if (pos % beat == 0) return 3;
  if (beat % 2 == 0 && pos % (beat / 2) == 0) return 0;
  return -6;
}

int Clamp(int v, int low, int high) { return std::max(low, std::min(high, v)); }

// At grid 16 a step is 120 ticks, so step 5 falls at 1920 + 600 = 2520, and a swing of 50 delays
// it by 60 to 2580. Even steps never move. The step may be one past the last, which gives the end
// of a note held to the end.
std::uint32_t StepTick(const PhraseSpec& spec, int step) {
  const int stepTicks = kBarTicks / spec.grid;
  int tick = kLeadIn + step * stepTicks;
  if (spec.swing > 0 && step % 2 == 1) tick += stepTicks * spec.swing / 100;
  return static_cast<std::uint32_t>(tick);
}

void AddNote(std::vector<TimedEvent>& events, int channel, int pitch, int velocity,
             std::uint32_t on, std::uint32_t off) {
  // The velocity stays at 1 or more because a note-on with velocity 0 counts as a note-off.
  events.push_back(Channel(on, kOrderOn, 0x90, channel, static_cast<std::uint8_t>(pitch),
                           Clamp(velocity, 1, 127)));
  events.push_back(Channel(std::min<std::uint32_t>(off, kPhraseEnd), kOrderOff, 0x80, channel,
                           static_cast<std::uint8_t>(pitch), 64));
}

void RenderVoice(const PhraseSpec& spec, std::size_t index, const Harmony& harmony,
                 std::vector<TimedEvent>& events) {
  const Voice& voice = spec.voices[index];
  const int total = static_cast<int>(voice.steps.size());
  for (int i = 0; i < total; ++i) {
    const char c = voice.steps[i];
    // A '-' was already counted by the note before it, in the look-ahead below, so here it is
    // passed over like a rest.
    if (c == '.' || c == '-') continue;
    const int pos = i % spec.grid;
    int velocity = voice.velocity + Humanize(spec.name, index, i);
    const std::uint32_t on = StepTick(spec, i);
    // A drum note of 0 or more marks a drum voice. With a loudness of 100 on the downbeat and no
    // variation, a plain hit gets 104, 'X' 126 and 'o' 41.
    if (voice.drumNote >= 0) {
      velocity += MetricAccent(pos, spec.grid) / 2;
      if (c == 'X') velocity += 22;
      if (c == 'o') velocity = velocity * 2 / 5;
      AddNote(events, spec.channel, voice.drumNote, velocity, on, on + kDrumLength);
      continue;
    }
    int held = 1;
    while (i + held < total && voice.steps[i + held] == '-') ++held;
    // The end is the swung start of the step after the hold, so a full gate reaches exactly to the
    // next note. Four steps at grid 16 with a gate of 50 sound for 240 of 480 ticks.
    const std::uint32_t nominalEnd = StepTick(spec, i + held);
    const std::uint32_t length =
        std::max<std::uint32_t>(kShortestNote, (nominalEnd - on) * voice.gate / 100);
    velocity += MetricAccent(pos, spec.grid);
    for (int pitch : StepPitches(c, i / spec.grid, voice.reg, harmony)) {
      // This must be caught here, since Channel keeps only seven bits and would silently turn note
      // 130 into note 2.
      if (pitch < 0 || pitch > 127) {
        throw ParseError(spec.source, voice.line,
                         spec.name + ": a note falls outside the MIDI range");
      }
      AddNote(events, spec.channel, pitch, velocity, on, on + length);
    }
  }
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Microseconds per quarter note in three bytes, highest first: 120 gives 500000, or 07 A1 20.
// Below 4 beats a minute the value would no longer fit.
std::vector<std::uint8_t> TempoBytes(int bpm) {
  const std::uint32_t micro = 60000000u / static_cast<std::uint32_t>(bpm);
  return {static_cast<std::uint8_t>(micro >> 16), static_cast<std::uint8_t>(micro >> 8),
          static_cast<std::uint8_t>(micro)};
}

}  // namespace

std::vector<int> StepPitches(char step, int bar, int reg, const Harmony& harmony) {
  const int root = harmony.RootNear(bar, reg);
  const auto above = [&](int steps) { return harmony.Above(bar, root, steps); };
  // Packs the chord into the octave that starts at `reg`, whichever tone comes lowest. For A minor
  // and reg 60 the tones land on 69, 60 and 64 and are sorted to 60, 64, 69. The step 'r' instead
  // stacks its tones upward from the root.
  const auto voiced = [&](std::initializer_list<int> tones) {
    std::vector<int> pitches;
    for (int t : tones) pitches.push_back(Harmony::AtOrAbove(reg, harmony.PitchClass(bar, t)));
    std::sort(pitches.begin(), pitches.end());
    return pitches;
  };
  if (step >= '1' && step <= '9') return {above(step - '1')};
  switch (step) {
    // Three scale steps down from the root is the chord's fifth, one octave lower.
    case '0': return {above(-3)};
    case 'L': return {root - 12};
    case 'T': return {above(2 + 7)};
    case 'F': return {above(4 + 7)};
    case 'c': return voiced({0, 2, 4});
    case 's': return voiced({0, 2, 4, 6});
    case 'r': return {root, above(2), above(4)};
    case 'p': return {root, above(4), root + 12};
    case 'o': return {root, root + 12};
    default: return {};
  }
}

std::string RenderPhrase(const PhraseSpec& spec, const Harmony& harmony) {
  std::vector<TimedEvent> events;
  const int ch = spec.channel;
  int order = kOrderSetup;
  // Numbers the events as they come, replacing any order they were built with, so that set-up
  // events sharing a tick stay in this sequence.
  const auto setup = [&](TimedEvent event) {
    event.order = order++;
    events.push_back(std::move(event));
  };
  setup(Meta(0, 0x03, Bytes(spec.name)));
  setup(Meta(0, 0x51, TempoBytes(spec.tempo)));
  setup(Meta(0, 0x58, {4, 2, 24, 8}));
  setup(Meta(0, 0x59, {0, 0}));
  setup(Channel(0, 0, 0xB0, ch, 7, spec.volume));
  setup(Channel(0, 0, 0xB0, ch, 10, spec.pan));
  setup(Channel(0, 0, 0xB0, ch, 91, spec.reverb));
  setup(Channel(0, 0, 0xB0, ch, 93, spec.chorus));
  // These share tick 1920 with the first notes, and orders from -50 up place them before any note.
  // The bank select has to precede the program change, because it takes effect with the next one.
  order = kOrderProgram;
  setup(Channel(kLeadIn, 0, 0xB0, ch, 0, 0));
  setup(Channel(kLeadIn, 0, 0xB0, ch, 32, 0));
  setup(Channel(kLeadIn, 0, 0xC0, ch, static_cast<std::uint8_t>(spec.program)));
  for (std::size_t v = 0; v < spec.voices.size(); ++v) RenderVoice(spec, v, harmony, events);
  return WriteSmf0(kDivision, std::move(events), kPhraseEnd);
}

std::string RenderReset() {
  std::vector<TimedEvent> events;
  events.push_back(Meta(0, 0x03, Bytes("kt_reset")));
  TimedEvent gmOn;
  // In a MIDI file the length follows F0: here 5, counting the closing F7.
  gmOn.bytes = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  events.push_back(gmOn);
  // A short pause after the system-on message, which synthesizers need
  // before they take further messages.
  constexpr std::uint32_t kAfterReset = kDivision / 5;
  for (int ch = 0; ch < 16; ++ch) events.push_back(Channel(kAfterReset, 0, 0xB0, ch, 121, 0));
  return WriteSmf0(kDivision, std::move(events), kDivision);
}

}  // namespace phrasegen
