/*
 * Builds small phrase files in memory, as byte strings, for tests. Each builder gathers timed
 * events in a vector, turns them into one track with a given end tick and wraps that as a format 0
 * file. The musical phrases share a lead-in, so their notes start one bar in and the setup events
 * come before them.
 */
#include "merge/testing/phrases.h"

#include <vector>

#include "merge/testing/smf_writer.h"

namespace songweld::testing {

namespace {

// Leaving out `b` gives a message with one data byte, as a program change needs: 0xC0, channel 1,
// program 33 becomes C1 21.
std::string Channel(int status, int channel, int a, int b = -1) {
  std::string s = Bytes({status | channel, a});
  if (b >= 0) s.push_back(static_cast<char>(b));
  return s;
}

std::string MetaBytes(int type, std::string_view data) {
  return Bytes({0xFF, type}) + VarLen(static_cast<std::uint32_t>(data.size())) + std::string(data);
}

// Lead-in at tick 0 and the voice at one bar.
void LeadIn(std::vector<TimedEvent>& ev, std::string_view name, int channel, int program) {
  ev.push_back({0, MetaBytes(0x03, name)});
  // 0x07A120 is 500,000 microseconds per quarter note, or 120 beats a minute.
  ev.push_back({0, MetaBytes(0x51, Bytes({0x07, 0xA1, 0x20}))});
  // The denominator is stored as a power of two, so 4, 2 means 4/4.
  ev.push_back({0, MetaBytes(0x58, Bytes({4, 2, 24, 8}))});
  ev.push_back({0, Channel(0xB0, channel, 7, 100)});
  ev.push_back({0, Channel(0xB0, channel, 10, 64)});
  ev.push_back({0, Channel(0xB0, channel, 91, 40)});
  // Bank select goes ahead of the program change, since a bank takes effect only with the next
  // program change.
  ev.push_back({kBar, Channel(0xB0, channel, 0, 0)});
  ev.push_back({kBar, Channel(0xB0, channel, 32, 0)});
  ev.push_back({kBar, Channel(0xC0, channel, program)});
}

// A note as note-on and a note-on with velocity 0.
void Note(std::vector<TimedEvent>& ev, int channel, std::uint32_t tick, std::uint32_t length, int key,
          int velocity) {
  // The end is pushed right after its start, so the vector is not in tick order once notes
  // overlap.
  ev.push_back({tick, Channel(0x90, channel, key, velocity)});
  ev.push_back({tick + length, Channel(0x90, channel, key, 0)});
}

}  // namespace

std::string ResetPhrase() {
  std::vector<TimedEvent> ev;
  ev.push_back({0, MetaBytes(0x03, "Reset")});
  // In a file, F0 is followed by a length; the 5 counts the bytes after it, the closing F7
  // included.
  ev.push_back({0, Bytes({0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})});
  for (int ch = 0; ch < 16; ++ch) {
    ev.push_back({0, Channel(0xB0, ch, 121, 0)});
    ev.push_back({0, Channel(0xB0, ch, 7, 100)});
    ev.push_back({0, Channel(0xB0, ch, 10, 64)});
  }
  return Smf(0, kDivision, {TrackFromEvents(ev, 240, true)});
}

std::string DrumPhrase(bool fill) {
  constexpr int ch = 9;
  std::vector<TimedEvent> ev;
  LeadIn(ev, fill ? "Demo Beat Fill" : "Demo Beat", ch, 0);
  const std::uint32_t eighth = kDivision / 2;
  for (int bar = 0; bar < 4; ++bar) {
    const std::uint32_t start = kBar * (bar + 1);
    const bool fillBar = fill && bar == 3;
    for (int e = 0; e < 8; ++e) {
      const std::uint32_t t = start + eighth * e;
      // In the fill bar the last four eighths carry one tom each, and `continue` keeps the hi-hat,
      // kick and snare out of them.
      if (fillBar && e >= 4) {
        static const int toms[] = {50, 48, 45, 43};
        Note(ev, ch, t, 100, toms[e - 4], 110);
        continue;
      }
      Note(ev, ch, t, 60, 42, e % 2 ? 70 : 96);       // closed hi-hat
      if (e == 0 || e == 4 || e == 5) Note(ev, ch, t, 60, 36, 112);  // kick
      if (e == 2 || e == 6) Note(ev, ch, t, 60, 38, 104);            // snare
    }
  }
  if (fill) Note(ev, ch, kBar * 5 - eighth, 100, 49, 120);  // crash into the next frame
  return Smf(0, kDivision, {TrackFromEvents(ev, kBar * 5, true)});
}

std::string BassPhrase() {
  constexpr int ch = 1;
  std::vector<TimedEvent> ev;
  LeadIn(ev, "Demo Bass", ch, 33);  // finger bass
  const int roots[] = {33, 29, 36, 31};  // A1 F1 C2 G1
  // Semitones above the bar's root: in the first bar, step 4 plays 33 + 7 = 40 and step 7 plays 33
  // + 10 = 43.
  const int pattern[] = {0, 0, 12, 0, 7, 0, 12, 10};
  const std::uint32_t eighth = kDivision / 2;
  for (int bar = 0; bar < 4; ++bar)
    for (int e = 0; e < 8; ++e)
      Note(ev, ch, kBar * (bar + 1) + eighth * e, eighth - 40, roots[bar] + pattern[e], e % 2 ? 84 : 100);
  return Smf(0, kDivision, {TrackFromEvents(ev, kBar * 5, true)});
}

std::string SizedPhrase(std::uint32_t seed, int channel, int program, std::size_t targetBytes) {
  // An xorshift state of 0 would stay 0 for good; the added 1 gives seed 0 a state of 1.
  std::uint32_t state = seed * 2654435761u + 1;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::vector<TimedEvent> ev;
  LeadIn(ev, "Phrase " + std::to_string(seed), channel, program);
  // Each note takes about 7 bytes with running status; fill to the size.
  const std::size_t notes = targetBytes > 120 ? (targetBytes - 120) / 7 : 1;
  // The notes are spread over the four bars after the lead-in; a target of 1,520 bytes gives (1520
  // - 120) / 7 = 200 of them.
  const std::uint32_t span = 4 * kBar;
  for (std::size_t i = 0; i < notes; ++i) {
    const std::uint32_t t = kBar + static_cast<std::uint32_t>(i * span / notes);
    // Lengths run from 30 to 89 ticks, keys from 36 to 83 and velocities from 40 to 119; a
    // velocity of 0 would turn the start into a note end.
    Note(ev, channel, t, 30 + next() % 60, 36 + static_cast<int>(next() % 48), 40 + static_cast<int>(next() % 80));
  }
  return Smf(0, kDivision, {TrackFromEvents(ev, kBar * 5, true)});
}

}  // namespace songweld::testing
