#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "composer/core/common/mci_error_texts.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/editing/random_shaker.h"
#include "composer/core/export/command_line_export.h"
#include "composer/core/export/song_export.h"
#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/playback/playback.h"
#include "composer/core/song/instruments.h"
#include "composer/core/testing/scripted_random.h"
#include "composer/core/testing/session_fixture.h"
#include "composer/core/testing/smf_events.h"
#include "platform/fs/fs.h"
#include "platform/fs/testing/as_nobody.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/standard_variants.h"

namespace composer::core {
namespace {

namespace fs = platform::fs;
using testing::ReadSmf;
using testing::SessionTest;
using testing::SmfEvent;
using testing::SmfFile;

// Channels that carry notes in a merged file.
std::set<int> NoteChannels(const SmfFile& f) {
  // A set drops repeats, so a comparison with it proves which channels sound but not how many
  // notes they have; the drum notes are counted separately where that matters.
  std::set<int> channels;
  for (const SmfEvent& e : f.events)
    if (e.kind() == 0x90) channels.insert(e.channel());
  return channels;
}

// The result points into f.events, so the SmfFile must outlive it. A channel without a note gives
// nullptr, and the order followed is that of the events vector.
const SmfEvent* FirstNoteOn(const SmfFile& f, int channel) {
  for (const SmfEvent& e : f.events)
    if (e.kind() == 0x90 && e.channel() == channel) return &e;
  return nullptr;
}

// Covers placement, channel shifting, tempo, title and reset in a single merge. Drums start in
// frame 1 while guitar and bass start later, so a wrong frame offset and a wrong channel show up
// as different failures.
TEST_F(SessionTest, ExportWritesTheWholeMapWithShiftedChannels) {
  std::string gt = Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));
  std::string dr = Phrase("drrock.mid", testing::ShortPhrase(9, 0, 36));
  std::string bs = Phrase("bsfunk.mid", testing::ShortPhrase(1, 33, 40));
  Place(1, 2, gt, CatGuitar);
  Place(RowDrums, 1, dr, CatDrums);
  Place(RowDrums, 2, dr, CatDrums);
  Place(RowBass, 2, bs, CatBass);
  Place(RowBass, 3, bs, CatBass);
  state.song.SongTitle = "Export Test";
  slider.value = 90;
  std::string out = dir + "/export.mid";
  ASSERT_TRUE(ExportSMF(out, state, libs.songWeld));
  EXPECT_TRUE(prompter.shown.empty());
  // The pointer must go busy once and come back once; a missing second entry would mean the user
  // is left with the busy shape after the export.
  EXPECT_EQ(pointer.shapes, (std::vector<int>{PointerBusy, PointerDefault}));

  SmfFile f = ReadSmf(ReadFile(out));
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.format, 0);
  EXPECT_EQ(f.tracks, 1);
  EXPECT_EQ(f.division, 480);
  // The next lines index the first two events, so a shorter list has to end the test here instead
  // of reading past the vector.
  ASSERT_GE(f.events.size(), 3u);
  EXPECT_EQ(f.events[0].metaType, 0x03);
  EXPECT_EQ(f.events[0].data, "Export Test");
  EXPECT_EQ(f.events[1].metaType, 0x51);
  // The slider's 90 beats a minute become 666,666 microseconds a beat, which is 0A 2C 2A in hex.
  // The phrases themselves carry 07 A1 20, or 500,000, so this also shows that the slider's tempo
  // wins over theirs.
  EXPECT_EQ(f.events[1].data, std::string("\x0A\x2C\x2A", 3));  // 60,000,000 / 90
  // The reset file's system-on message comes first among the channel data.
  const SmfEvent* sysex = nullptr;
  for (const SmfEvent& e : f.events)
    if (e.status == 0xF0) {
      sysex = &e;
      break;
    }
  ASSERT_NE(sysex, nullptr);
  EXPECT_EQ(sysex->tick, 0u);
  // Channel messages have a status below 0xF0, so anything met before the reset must be a meta or
  // system event. A program change sent earlier could be undone by the reset.
  for (const SmfEvent& e : f.events) {
    if (&e == sysex) break;
    EXPECT_GE(e.status, 0xF0) << "channel event before the reset";
  }
  // Frame 2 moves guitar (channel 2) and bass (1) by ten; drums stay on 9.
  EXPECT_EQ(NoteChannels(f), (std::set<int>{9, 11, 12, 1}));
  // A frame is 64 steps of 120 ticks, or 7680 ticks, and ShortPhrase puts its note one bar into
  // the phrase. The guitar of frame 2 therefore sounds at 7680 + 1920 = 9600, and the bass of
  // frame 3 at 15360 + 1920 = 17280.
  const std::uint32_t frame = 64 * 120;
  const std::uint32_t bar = 1920;
  ASSERT_NE(FirstNoteOn(f, 12), nullptr);
  EXPECT_EQ(FirstNoteOn(f, 12)->tick, frame + bar);
  EXPECT_EQ(FirstNoteOn(f, 12)->data[0], 64);
  EXPECT_EQ(FirstNoteOn(f, 11)->tick, frame + bar);
  // Frame 3 is back on the unshifted channel 1, so the same bass phrase uses channels 11 and 1 in
  // neighbouring frames.
  EXPECT_EQ(FirstNoteOn(f, 1)->tick, 2 * frame + bar);
  EXPECT_EQ(FirstNoteOn(f, 9)->tick, bar);
  // ShortPhrase ends its note with an 0x80 event, so counting 0x90 events counts each note once:
  // one for frame 1 and one for frame 2.
  int drumNotes = 0;
  for (const SmfEvent& e : f.events) drumNotes += e.kind() == 0x90 && e.channel() == 9 ? 1 : 0;
  EXPECT_EQ(drumNotes, 2);
  // The program changes follow the phrases onto their channels.
  bool program12 = false;
  for (const SmfEvent& e : f.events) program12 = program12 || (e.kind() == 0xC0 && e.channel() == 12 && e.data[0] == 27);
  EXPECT_TRUE(program12);
}

// The old file has to survive a merge that fails after the user has already agreed to overwrite
// it, so the output may not be touched until the merge has succeeded.
TEST_F(SessionTest, AFailedMergeKeepsTheOldFileAndShowsTheLibrarysMessage) {
  std::string out = dir + "/export.mid";
  WriteFile(out, "old export");
  Place(1, 1, data + "/gone.mid", CatGuitar);
  // This answers the overwrite question. Once the list is used up the prompter returns kIdOk,
  // which serves the error box that follows.
  prompter.answers = {kIdYes};
  EXPECT_FALSE(ExportSMF(out, state, libs.songWeld));
  EXPECT_EQ(ReadFile(out), "old export");
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].text, "Do you want to overwrite this file ?\n\n" + out);
  EXPECT_EQ(prompter.shown[1].text, "Error occurs when Mixing.-101\n(File '" + data + "/gone.mid' Not Found.)");
  EXPECT_EQ(prompter.shown[1].style, kMbIconExclamation);
  EXPECT_EQ(prompter.shown[1].title, "Quavlet:ExportSMF");
  // rfind with position 0 can match only at the start, so this rejects names that begin with .qvl-
  // and would be leftovers of the failed export.
  for (const auto& e : platform::fs::ListDirectory(dir)) EXPECT_NE(e.name.rfind(".qvl-", 0), 0u) << e.name;

  // No leaves the file alone without merging.
  prompter.answers = {kIdNo};
  // The missing phrase is still on the map, so a merge would add an error box. The count growing
  // from 2 to 3 means that just the overwrite question was asked.
  EXPECT_FALSE(ExportSMF(out, state, libs.songWeld));
  EXPECT_EQ(prompter.shown.size(), 3u);
}

TEST_F(SessionTest, APhraseWhoseNameNoSongFileCanHoldIsNamedAndNothingIsMerged) {
  // Linux allows a double quote or a line break in a file name; a song file
  // cannot carry one. Export, Play and Save say which file it is.
  const std::string bad = Phrase("gt \"live\".mid", testing::ShortPhrase(2, 27, 64));
  // A good phrase in row 1, frame 1 sits beside the bad one in row 2, frame 2. That lets the test
  // show that a refusal depends on the cells in the requested range, not on the map as a whole.
  Place(1, 1, Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64)), CatGuitar);
  Place(2, 2, bad, CatGuitar);
  const std::string out = dir + "/export.mid";
  WriteFile(out, "old export");
  prompter.answers = {kIdYes};
  EXPECT_FALSE(ExportSMF(out, state, libs.songWeld));
  EXPECT_EQ(ReadFile(out), "old export");
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1].title, "Quavlet:SaveSong");
  EXPECT_EQ(prompter.shown[1].text, "This file name is illegal.\n(" + bad + ") (52)");
  for (const auto& e : platform::fs::ListDirectory(dir)) EXPECT_NE(e.name.rfind(".qvl-", 0), 0u) << e.name;

  prompter.shown.clear();
  // Three ways to play reach the bad cell: by range, by frame 2 and by track 2. Each must stop
  // before a device is opened or the stop picture shown, and each reports under its own title.
  EXPECT_EQ(PlayFrames(1, 40, state, play, libs), -1);
  PlayFrame(2, state, play, libs);
  PlayTrack(2, 1, state, play, libs);
  EXPECT_EQ(play.OpenDevice, "");
  EXPECT_EQ(button.stopShown, 0);
  ASSERT_EQ(prompter.shown.size(), 3u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SaveFrames");
  EXPECT_EQ(prompter.shown[1].title, "Quavlet:SaveFrame");
  EXPECT_EQ(prompter.shown[2].title, "Quavlet:SaveTrack");
  for (const auto& shown : prompter.shown) EXPECT_EQ(shown.text, "This file name is illegal.\n(" + bad + ") (52)");
  // Frame 1 alone still plays.
  prompter.shown.clear();
  PlayFrame(1, state, play, libs);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(button.stopShown, 1);

  // The document is not written either; the old one stays.
  const std::string doc = home + "/song.qvl";
  WriteFile(doc, "old document");
  int savedTempo = 120;
  HeldCaption caption;
  state.song.SongTitle = "New";
  // A refused save must leave more than the file alone: the saved title and the window caption
  // also keep their old values, or the song would look saved when it is not.
  EXPECT_FALSE(SaveFile(doc, 0, state, savedTempo, caption));
  EXPECT_EQ(ReadFile(doc), "old document");
  EXPECT_EQ(state.song.SavedTitle, "");
  EXPECT_EQ(caption.caption, "");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "This file name is illegal.\n(" + bad + ") (52)");
}

TEST_F(SessionTest, AMissingLibraryIsReportedNotFatal) {
  // The directory is never created, so loading from it must fail. The fixture's own libs stays
  // usable, and TearDown closes the device through that one.
  Libraries none(dir + "/nolibs");
  Place(1, 1, Phrase("gta.mid", testing::ShortPhrase(2, 25)), CatGuitar);
  EXPECT_FALSE(ExportSMF(dir + "/x.mid", state, none.songWeld));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:ExportSMF");
  EXPECT_NE(prompter.shown[0].text.find("libsongweld.so"), std::string::npos);
  EXPECT_NE(prompter.shown[0].text.find("(48)"), std::string::npos);
  PlayFrame(1, state, play, none);
  EXPECT_EQ(prompter.shown.back().title, "Quavlet:PlayFrame");
  // The bridge is reported once, then stays quiet for the timer's polls.
  std::size_t before = prompter.shown.size();
  // The empty mode is the answer for a bridge that cannot be loaded. Two polls may add one message
  // between them; without that memory a timer would open a new box at each tick.
  EXPECT_EQ(GetPlayMode(state, play, none), "");
  EXPECT_EQ(GetPlayMode(state, play, none), "");
  EXPECT_EQ(prompter.shown.size(), before + 1);
  EXPECT_NE(prompter.shown.back().text.find("libcueport.so"), std::string::npos);
}

// Shows when a merged range is reused. The trick is to break the song behind the cache's back: a
// play that still succeeds cannot have merged again.
TEST_F(SessionTest, PlayFramesTwiceMergesOnce) {
  std::string gt = Phrase("gta.mid", testing::ShortPhrase(2, 25));
  Place(1, 3, gt, CatGuitar);
  Place(1, 4, gt, CatGuitar);
  ASSERT_EQ(PlayFrames(3, 40, state, play, libs), 1);
  // PlayFrames records the range but leaves it to its caller to declare the mix valid. Without
  // this line the second play would merge again and run into the missing phrase.
  play.Mix.MixValid = 1;  // as the playback control does after a successful play
  EXPECT_EQ(play.Mix.MixFirst, 3);
  EXPECT_EQ(play.Mix.MixLast, 40);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  EXPECT_EQ(play.OpenDevice, play.WorkFileC);
  EXPECT_EQ(button.stopShown, 1);
  // A phrase that no merge could read: a second merge would say so.
  state.song.CellPath[1][5] = data + "/gone.mid";
  ASSERT_EQ(PlayFrames(3, 40, state, play, libs), 1);
  EXPECT_TRUE(prompter.shown.empty());
  // Marking the frame changed makes the next play merge again.
  MarkFrameChanged(state.song, play.Mix, 5);
  // Frame 5 lies inside the range 3 to 40, so marking it spoils the stored mix. The new merge then
  // meets gone.mid and fails with -1 and one message.
  EXPECT_EQ(PlayFrames(3, 40, state, play, libs), -1);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:PlayFrames");
  // A range with nothing in it plays nothing.
  EXPECT_EQ(PlayFrames(30, 40, state, play, libs), -1);
  EXPECT_EQ(prompter.shown.size(), 1u);
}

// A phrase with a tempo at tick 0 and its program change 480 ticks later.
std::string LeadInPhrase() {
  using songweld::testing::Track;
  Track t;
  // The times are deltas. The 480 before the program change is stored in two bytes, 83 60, and the
  // preview test relies on that width. The string is given its length, as is usual here for raw
  // bytes that could hold a zero.
  t.Meta(0, 0x51, std::string("\x07\xA1\x20", 3)).Event(480, {0xC0, 5}).Event(0, {0x90, 60, 100}).Event(
      480, {0x80, 60, 0});
  t.EndOfTrack();
  return songweld::testing::Smf(0, 480, {t});
}

// The preview must patch a copy, since the phrase belongs to the database. Tempo and lead-in are
// overwritten in place, so the copy keeps the length of the original.
TEST_F(SessionTest, PreviewRewritesTempoAndLeadInOfThePlayFileOnly) {
  std::string phrase = Phrase("kblead.mid", LeadInPhrase());
  const std::string original = ReadFile(phrase);
  slider.value = 90;
  PlayPhrase(phrase, state, play, libs);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
  EXPECT_EQ(ReadFile(phrase), original);
  std::string played = ReadFile(play.WorkFileC);
  std::size_t tempo = played.find(std::string("\xFF\x51\x03", 3));
  ASSERT_NE(tempo, std::string::npos);
  // The three bytes after FF 51 03 are the tempo value; 0A 2C 2A is 666,666 microseconds, the
  // slider's 90 beats a minute in place of the phrase's 120.
  EXPECT_EQ(played.substr(tempo + 3, 3), std::string("\x0A\x2C\x2A", 3));
  std::size_t program = played.find(std::string("\xC0\x05", 2));
  ASSERT_NE(program, std::string::npos);
  // The delta before the program change was 83 60, or 480 ticks. It becomes 80 00, a zero still
  // spelled in two bytes, so the track's length field stays right and nothing behind it has to
  // move.
  EXPECT_EQ(played.substr(program - 2, 2), std::string("\x80\x00", 2));
  EXPECT_EQ(played.size(), original.size());
  // The lead-in is counted in steps of 120 ticks: 480 / 120 = 4.
  EXPECT_EQ(play.RemovedLeadIn, 4);
  EXPECT_EQ(play.OpenDevice, play.WorkFileC);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  // Both calls act on the device that is already open, and playing must go on after a change of
  // tempo and a restart.
  SetPlayTempo(200, state, play, libs);
  RestartPlay(state, play, libs);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  EXPECT_GE(GetPlayPosition(state, play, libs), 0);
  ClosePlayDevice(state, play, libs);
  EXPECT_EQ(play.OpenDevice, "");
  EXPECT_EQ(GetPlayMode(state, play, libs), "");  // nothing open: the sequencer answers an error
  EXPECT_TRUE(prompter.shown.empty());
}

// Two kinds of bad input end differently: a file that can be read but has no MIDI header gives a
// message, while a missing file is passed over in silence.
TEST_F(SessionTest, PreviewOfAFileThatIsNoMidiShowsWhyAndPlaysNothing) {
  std::string junk = Phrase("otjunk.mid", "RIFF....not midi");
  PlayPhrase(junk, state, play, libs);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:ChangeTempo");
  // The message names the work file, not the phrase, because the check runs on the copy made for
  // playing.
  EXPECT_EQ(prompter.shown[0].text, "No Header Chanck in SMF.\n(" + play.WorkFileC + ")");
  EXPECT_EQ(play.OpenDevice, "");
  PlayPhrase(data + "/none.mid", state, play, libs);  // a missing file: nothing at all
  EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(SessionTest, AFailedPlayIsReportedWithTheSequencersText) {
  // If the table gave empty texts, the comparison at the end would still hold, as both sides would
  // lack the text. So one code must be seen to have words first.
  EXPECT_FALSE(PlatformMciErrorTexts().MciErrorString(263).empty());
  std::string broken = Phrase("broken.mid", "MThd but nothing a sequencer could play");
  PlaySong(broken, state, play, libs);
  ASSERT_EQ(prompter.shown.size(), 1u);
  const std::string& text = prompter.shown[0].text;
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:PlaySong");
  // The code is read back from the end of the message: for a text ending in "(263)", rfind finds
  // the last bracket and atoi stops at the closing one. The exact code is left open, only its
  // range is fixed.
  int code = std::atoi(text.substr(text.rfind('(') + 1).c_str());
  ASSERT_GE(code, kMciErrorFirst);
  ASSERT_LE(code, kMciErrorLast);
  EXPECT_EQ(text, PlatformMciErrorTexts().MciErrorString(code) + "\n (" + std::to_string(code) + ")");
}

// A file the sequencer refuses at Open is reported with the refusal's own
// number and text, not with the "no such device" of the Play after it.
TEST_F(SessionTest, AFileTheSequencerRefusesIsReportedWithItsReason) {
  const struct {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"format2.mid", smfw::Format2File(), 335},
      {"smpte.mid", smfw::SmpteFile(), 334},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.shown.clear();
    PlaySong(Phrase(c.name, c.bytes), state, play, libs);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Quavlet:PlaySong");
    EXPECT_EQ(prompter.shown[0].text,
              PlatformMciErrorTexts().MciErrorString(c.code) + "\n (" + std::to_string(c.code) + ")");
    EXPECT_FALSE(PlatformMciErrorTexts().MciErrorString(c.code).empty());
  }
}

// A MIDI port in the settings that is not there: the first play says so
// through the reporter, under the procedure that opened the device, once a
// run; then the synthesizer plays.
TEST_F(SessionTest, AMidiPortThatCannotBeReachedIsSaidOnceAtTheFirstPlay) {
  // The sequencer reads its settings when it starts: stopped here, it
  // starts again at the next Open with the port set, and after the test
  // without it.
  struct PortSetting {
    PortSetting() {
      platform::mci::ShutdownSound();
      ::setenv("QUAVLET_MIDI_PORT", "127:9", 1);
    }
    ~PortSetting() {
      platform::mci::ShutdownSound();
      ::unsetenv("QUAVLET_MIDI_PORT");
    }
  } port;
  std::string phrase = Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));
  const struct {
    Language language;
    const char* procedure;
    const char* message;
  } cases[] = {
      {Language::English, "PlayPhrase", "MIDI port 127:9 cannot be reached; the synthesizer plays."},
      {Language::Japanese, "PlaySong", "MIDIポート 127:9 に接続できません。シンセサイザーで演奏します。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.procedure);
    if (c.language == Language::Japanese) LoadJapaneseTexts(state.texts, NullCaptions(), NullMessageBar());
    PlaybackState run;  // a run of the composer
    run.WorkFileC = play.WorkFileC;
    prompter.shown.clear();
    for (int i = 0; i < 3; ++i) {
      if (std::string(c.procedure) == "PlayPhrase") PlayPhrase(phrase, state, run, libs);
      else PlaySong(phrase, state, run, libs);
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Quavlet:" + std::string(c.procedure));
    const std::string& text = prompter.shown[0].text;
    int code = std::atoi(text.substr(text.rfind('(') + 1).c_str());
    EXPECT_GE(code, 337);
    EXPECT_LE(code, 340);
    EXPECT_EQ(text, PlatformMciErrorTexts().MciErrorString(code) + "\n" + c.message + " (" + std::to_string(code) + ")");
    EXPECT_EQ(GetPlayMode(state, run, libs), "playing");
    ClosePlayDevice(state, run, libs);
  }
}

TEST_F(SessionTest, CategoriesOfPhraseFiles) {
  using songweld::testing::Track;
  // Builds a file whose first track holds just the tempo and whose second holds the program
  // change, so a reader that stopped after the first track would find no program.
  auto format1 = [](int channel, int program) {
    Track tempo, voice;
    tempo.Meta(0, 0x51, std::string("\x07\xA1\x20", 3)).EndOfTrack();
    voice.Event(0, {0xC0 | channel, program}).EndOfTrack();
    return songweld::testing::Smf(1, 480, {tempo, voice});
  };
  // A phrase with a note but no program change, for the -1 result.
  Track none;
  none.Event(0, {0x90, 60, 100}).EndOfTrack();
  // The expected value is channel x 1000 + program: channel 9 with program 25 gives 9025, channel
  // 0 with program 33 gives 33. Program 33 on channel 0 counts as guitar while program 0 on
  // channel 1 counts as bass, so the program alone does not make a bass. A drum program gives the
  // instrument 1000 + program, here 1025, but 60 has none.
  struct Case { const char* name; std::string bytes; int value; int category; int instrument; } cases[] = {
      {"drums.mid", testing::ShortPhrase(9, 25), 9025, CatDrums, 1025},
      {"drums60.mid", testing::ShortPhrase(9, 60), 9060, CatDrums, kInstrumentNone},
      {"bass.mid", testing::ShortPhrase(1, 0), 1000, CatBass, 0},
      {"gtbass.mid", testing::ShortPhrase(0, 33), 33, CatGuitar, 33},
      {"format1.mid", format1(4, 48), 4048, CatStrings, 48},
      {"silent.mid", songweld::testing::Smf(0, 480, {none}), -1, CatOthers, kInstrumentNone},
  };
  for (const Case& c : cases) {
    std::string path = Phrase(c.name, c.bytes);
    EXPECT_EQ(GetProgChange(path, state, play, libs), c.value) << c.name;
    // Preset to a value no real instrument has here, so an output left unwritten fails against
    // 1025, 0, 33 or 48.
    int instrument = -5;
    EXPECT_EQ(PhraseCategory(path, instrument, state.texts, prompter, state.Reporter(), NullPlayDevice()), c.category) << c.name;
    EXPECT_EQ(instrument, c.instrument) << c.name;
  }
  EXPECT_TRUE(prompter.shown.empty());
}

// The palette and the documents read a phrase's program change through
// GetProgChange, which first closes the sequencer's device when it holds
// that file: here the play file, scanned because the phrase folder is the
// home folder, and named by a document.
TEST_F(SessionTest, ThePaletteAndDocumentsCloseTheDeviceThatHoldsAPhraseTheyRead) {
  PlaybackDevice device(state, play, [this]() -> Libraries& { return libs; });
  state.views.playDevice = &device;
  std::string phrase = Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));

  // Open on another file: the scan leaves it open.
  PlaySong(phrase, state, play, libs);
  ASSERT_EQ(play.OpenDevice, play.WorkFileC);
  // PlaySong plays from the work file, so the device does not hold the phrase itself even though
  // that phrase is what sounds.
  EXPECT_FALSE(device.IsOpenOn(phrase));
  testing::FakePalette palette;
  PhraseLibrary library;
  SetPhrase(library, state.settings, state.texts, prompter, state.Reporter(), palette, device);
  EXPECT_EQ(play.OpenDevice, play.WorkFileC);

  // The phrase folder holding the play file: the scan closes the device.
  state.settings.DataPath = home;
  EXPECT_TRUE(device.IsOpenOn(play.WorkFileC));
  SetPhrase(library, state.settings, state.texts, prompter, state.Reporter(), palette, device);
  EXPECT_EQ(play.OpenDevice, "");
  EXPECT_EQ(GetPlayMode(state, play, libs), "");

  // A document naming the play file closes it too.
  PlaySong(phrase, state, play, libs);
  ASSERT_EQ(play.OpenDevice, play.WorkFileC);
  int savedTempo = 0;
  // A document names a phrase relative to the home folder, hence the cut of home and its slash.
  // Channel 2 at step 0 lands in row 1, frame 1.
  LoadSong("@ tempo  120\r\n#  2  0 " + play.WorkFileC.substr(home.size() + 1) + "\r\n", state, savedTempo);
  EXPECT_EQ(state.song.CellPath[1][1], play.WorkFileC);
  EXPECT_EQ(play.OpenDevice, "");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SessionTest, AWholeSessionThroughTheCore) {
  // The phrase database and the palette.
  Phrase("drrock.mid", testing::ShortPhrase(9, 0, 36));
  Phrase("drjazz.mid", testing::ShortPhrase(9, 32, 38));
  Phrase("bsfunk.mid", testing::ShortPhrase(1, 33, 40));
  Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));
  Phrase("kbpiano.mid", testing::ShortPhrase(3, 0, 67));
  Phrase("ststrings.mid", testing::ShortPhrase(4, 48, 72));
  Phrase("wdflute.mid", testing::ShortPhrase(5, 73, 76));
  testing::FakePalette palette;
  PhraseLibrary library;
  // The handlers must be in place before SetPhrase fills the menus, since the selections made then
  // reach library through them. k is captured by value because the loop variable is gone by the
  // time a handler runs.
  for (int k = 0; k < CategoryCount; ++k)
    palette.menus[k].onSelect = [&, k](int i) {
      library.SelectedPhrase[k] = PhraseEntryPath(state.settings, palette.menus[k].EntryText(i));
    };
  SetPhrase(library, state.settings, state.texts, prompter, state.Reporter(), palette, NullPlayDevice());
  // Of the two drum phrases drjazz.mid comes first by name, though drrock.mid was written first.
  // The categories with no phrase at all are reported to the palette instead.
  EXPECT_EQ(library.SelectedPhrase[CatDrums], data + "/drjazz.mid");
  EXPECT_EQ(palette.none, (std::vector<int>{CatSynth, CatOthers}));

  // Frame 1 from fixed draws (two melodic tracks, bass and drums), the rest
  // at random; then the song is shaken.
  testing::ScriptedRandom fixed({testing::ScriptedRandom::Pick(20, 40)}, 0.0);
  MakeRandomFrame(state.song, grid, palette, state.settings, fixed, 1, 1);
  for (int frame = 2; frame <= 8; ++frame)
    MakeRandomFrame(state.song, grid, palette, state.settings, ProgramRandom(), frame, 2);
  ShakeSong(state.song, grid, pointer, ProgramRandom());
  // ShakeSong draws at random, so the checks from here on must hold for any outcome; they compare
  // with the current map instead of with fixed names.
  EXPECT_FALSE(state.song.IsEmpty(1, 1));
  EXPECT_FALSE(state.song.IsEmpty(RowDrums, 1));
  state.song.SongTitle = "Session";
  state.song.MapChanged = 1;

  // Save and reopen.
  int savedTempo = 120;
  HeldCaption caption;
  std::string doc = home + "/session.qvl";
  ASSERT_TRUE(SaveFile(doc, 1, state, savedTempo, caption));
  // Only settings, texts and views are handed over. The song is left empty, so whatever the
  // comparison finds in it has come from the document.
  CoreState reopened;
  reopened.settings = state.settings;
  reopened.texts = state.texts;
  testing::FakeSongMap grid2;
  testing::FakeTempoSlider slider2;
  reopened.views.songMap = &grid2;
  reopened.views.prompter = &prompter;
  reopened.views.tempoSlider = &slider2;
  int savedTempo2 = 0;
  HeldCaption caption2;
  ASSERT_TRUE(OpenFile(doc, reopened, savedTempo2, caption2));
  EXPECT_EQ(reopened.song.CellPath, state.song.CellPath);
  // Cell lines in a document, as written in the other tests, hold a channel, a step and a path.
  // Category and picture therefore have to come out the same when the phrase is read again, and
  // the category must still suit its row.
  for (int row = 1; row <= RowDrums; ++row)
    for (int frame = 1; frame <= LastFrame; ++frame)
      if (!state.song.IsEmpty(row, frame)) {
        EXPECT_EQ(reopened.song.CellCategory[row][frame], state.song.CellCategory[row][frame]);
        EXPECT_EQ(grid2.picture[row][frame], grid.picture[row][frame]);
        EXPECT_TRUE(TrackAccepts(reopened.song.CellCategory[row][frame], row));
      }
  EXPECT_EQ(reopened.song.SongTitle, "Session");

  // Export.
  std::string smf = home + "/session.mid";
  ASSERT_TRUE(ExportSMF(smf, reopened, libs.songWeld));
  SmfFile f = ReadSmf(ReadFile(smf));
  ASSERT_TRUE(f.valid);
  EXPECT_TRUE(NoteChannels(f).count(9));

  // Play frame 1 and wait for the sequencer to finish.
  slider.value = kMaxTempo;
  PlayFrame(1, state, play, libs);
  EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
  EXPECT_EQ(button.stopShown, 1);
  EXPECT_EQ(play.RemovedLeadIn, 16);  // one bar of lead-in skipped
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  std::string mode;
  // The deadline keeps a sequencer that never stops from hanging the run: the loop then ends with
  // mode still "playing" and the next check fails. The steady clock is not moved by changes to the
  // system time.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((mode = GetPlayMode(state, play, libs)) == "playing" && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(mode, "stopped");
  // The device is closed before its file is deleted. TearDown makes both calls again, so each must
  // bear being repeated.
  ClosePlayDevice(state, play, libs);
  DeleteWorkFiles(play);
  EXPECT_FALSE(platform::fs::Exists(play.WorkFileA));
  EXPECT_FALSE(platform::fs::Exists(play.WorkFileC));
}

TEST_F(SessionTest, TheShippedDatabaseAndDemoSongs) {
  const std::string program = testing::LibraryDirectory();
  if (!platform::fs::IsDirectory(program + "/phrases") || !platform::fs::IsFile(program + "/quavlet.ini"))
    GTEST_SKIP() << "no shipped phrase database in " << program;
  // Drops the scratch paths from SetUp, so that the data path checked below can only come from
  // LoadDatFile.
  state.settings = Settings{};
  state.settings.ProgramDirectory = program;
  LoadDatFile(state.settings, state.texts, state.Reporter(), NullWindow(), slider);
  EXPECT_EQ(state.settings.DataPath, program + "/phrases");
  testing::FakePalette palette;
  PhraseLibrary library;
  SetPhrase(library, state.settings, state.texts, prompter, state.Reporter(), palette, NullPlayDevice());
  EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
  for (int k = 0; k < CategoryCount; ++k) EXPECT_GT(palette.menus[k].Count(), 0) << "category " << k;

  int songs = 0;
  for (const auto& e : platform::fs::ListDirectory(state.settings.HomePath + "/qvldata", "*.qvl")) {
    ++songs;
    std::string doc = state.settings.HomePath + "/qvldata/" + e.name;
    int savedTempo = 0;
    HeldCaption caption;
    // The same state takes one song after another, so a cell left over from the previous song
    // would be checked and exported with the next.
    ASSERT_TRUE(OpenFile(doc, state, savedTempo, caption)) << doc;
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
    int filled = 0;
    for (int row = 1; row <= RowDrums; ++row)
      for (int frame = 1; frame <= LastFrame; ++frame) {
        if (state.song.IsEmpty(row, frame)) continue;
        ++filled;
        EXPECT_TRUE(TrackAccepts(state.song.CellCategory[row][frame], row)) << doc << " " << row << "," << frame;
      }
    EXPECT_GT(filled, 0) << doc;
    std::string smf = dir + "/" + e.name + ".mid";
    ASSERT_TRUE(ExportSMF(smf, state, libs.songWeld)) << doc;
    SmfFile f = ReadSmf(ReadFile(smf));
    EXPECT_TRUE(f.valid) << doc;
    EXPECT_FALSE(NoteChannels(f).empty()) << doc;
  }
  // An empty folder would pass the loop without testing anything, so at least one song is
  // required.
  EXPECT_GT(songs, 0);
  // The last one plays.
  ChooseWorkFiles(play, state.settings);
  ASSERT_EQ(PlayFrames(1, 40, state, play, libs), 1);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SessionTest, PlayTrackMergesTheTrackFromItsFirstFrame) {
  std::string bs = Phrase("bsfunk.mid", testing::ShortPhrase(1, 33, 40));
  Place(RowBass, 39, bs, CatBass);
  Place(RowBass, 40, bs, CatBass);
  // A guitar in frame 40 would show up on channel 12 if the merge took in other rows; the channel
  // set below rules that out.
  Place(1, 40, Phrase("gta.mid", testing::ShortPhrase(2, 25)), CatGuitar);
  PlayTrack(RowDrums, 1, state, play, libs);  // an empty track plays nothing
  EXPECT_EQ(play.OpenDevice, "");
  PlayTrack(RowBass, 39, state, play, libs);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  EXPECT_EQ(button.stopShown, 1);
  // WorkFileA holds the merge before the lead-in is taken out for playing, so its ticks can be
  // compared directly. Frame 40 is one frame after the start: 7680 + 1920 = 9600.
  SmfFile f = ReadSmf(ReadFile(play.WorkFileA));
  ASSERT_TRUE(f.valid);
  // Frame 39 unshifted at step 0, frame 40 on channel 11 at step 64; no guitar.
  EXPECT_EQ(NoteChannels(f), (std::set<int>{1, 11}));
  EXPECT_EQ(FirstNoteOn(f, 11)->tick, 64u * 120 + 1920);
}

TEST_F(SessionTest, WorkFilesTakeTheFirstFreeNumber) {
  EXPECT_EQ(play.WorkFileA, home + "/temp000A.mid");
  // One file is enough to rule out a number. Here 000 is blocked by its C file and 001 by its B
  // file, so the three names move together to 002.
  WriteFile(home + "/temp000C.mid", "x");
  WriteFile(home + "/temp001B.mid", "x");
  ChooseWorkFiles(play, state.settings);
  EXPECT_EQ(play.WorkFileA, home + "/temp002A.mid");
  EXPECT_EQ(play.WorkFileB, home + "/temp002B.mid");
  EXPECT_EQ(play.WorkFileC, home + "/temp002C.mid");
}

// A composer that is killed leaves its work files and their lock file: the
// next one to start takes that number over and deletes what was left,
// while the numbers of composers that still run stay theirs.
TEST_F(SessionTest, AKilledComposersWorkFilesAreTakenOverAndARunningOnesStay) {
  // This composer (the fixture's) runs with number 000 and has played.
  EXPECT_EQ(play.WorkFileA, home + "/temp000A.mid");
  ASSERT_TRUE(play.WorkFileLock.held());
  EXPECT_EQ(play.WorkFileLock.path(), home + "/temp000.lock");
  WriteFile(play.WorkFileA, "mine");
  WriteFile(play.WorkFileC, "mine");

  // Another composer, started while this one runs and then killed.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    PlaybackState killed;
    ChooseWorkFiles(killed, state.settings);
    const bool ok = killed.WorkFileLock.held() && fs::WriteFile(killed.WorkFileA, "left") &&
                    fs::WriteFile(killed.WorkFileC, "left");
    const char said = ok ? killed.WorkFileA[killed.WorkFileA.size() - 6] : 'x';  // the number's last digit
    if (::write(fds[1], &said, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char said = 0;
  ASSERT_EQ(::read(fds[0], &said, 1), 1);
  ::close(fds[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(said, '1');  // 000 was this composer's
  ASSERT_TRUE(fs::IsFile(home + "/temp001C.mid"));
  ASSERT_TRUE(fs::IsFile(home + "/temp001.lock"));

  // Files of a number without a lock file: nobody says whose they are.
  WriteFile(home + "/temp002A.mid", "someone's");

  // The next composer takes the killed one's number and deletes what it left.
  PlaybackState next;
  ChooseWorkFiles(next, state.settings);
  EXPECT_EQ(next.WorkFileA, home + "/temp001A.mid");
  EXPECT_EQ(next.WorkFileC, home + "/temp001C.mid");
  EXPECT_TRUE(next.WorkFileLock.held());
  EXPECT_FALSE(fs::Exists(home + "/temp001A.mid"));
  EXPECT_FALSE(fs::Exists(home + "/temp001C.mid"));
  // And one more goes past the running ones and the one nobody owns.
  PlaybackState third;
  ChooseWorkFiles(third, state.settings);
  EXPECT_EQ(third.WorkFileB, home + "/temp003B.mid");
  EXPECT_EQ(ReadFile(home + "/temp002A.mid"), "someone's");
  EXPECT_FALSE(fs::Exists(home + "/temp002.lock"));
  // The running composer's files are as it left them.
  EXPECT_EQ(ReadFile(play.WorkFileA), "mine");
  EXPECT_EQ(ReadFile(play.WorkFileC), "mine");

  // Ending, a composer deletes its files and then its lock file.
  WriteFile(next.WorkFileB, "x");
  DeleteWorkFiles(next);
  EXPECT_FALSE(next.WorkFileLock.held());
  EXPECT_FALSE(fs::Exists(home + "/temp001B.mid"));
  EXPECT_FALSE(fs::Exists(home + "/temp001.lock"));
  DeleteWorkFiles(third);
  EXPECT_FALSE(fs::Exists(home + "/temp003.lock"));
}

// Where no lock file can be made, the work files are chosen as before.
TEST_F(SessionTest, WithoutALockFileTheFirstNumberWithoutFilesIsTaken) {
  const std::string shut = dir + "/shut";
  MakeDir(shut);
  WriteFile(shut + "/temp000B.mid", "x");
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
  Settings settings = state.settings;
  settings.HomePath = shut;
  std::string chosen;
  const int rc = platform::fs::testing::AsNobody([&](std::string& text) {
    PlaybackState p;
    ChooseWorkFiles(p, settings);
    text = p.WorkFileA;
    return p.WorkFileLock.held() ? 1 : 0;
  }, &chosen);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(chosen, shut + "/temp001A.mid");
  ::chmod(shut.c_str(), 0755);
}

// Adds an ini file and captured streams to the scratch home. The command line builds its own state
// from env and the ini, so what SetUp put in state.settings does not decide the result.
class CommandLineTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The resolution of 240 differs on purpose from the 480 in the fixture's state, so an export
    // with 240 must have read this file.
    WriteFile(home + "/quavlet.ini", "[Settings]\nHomePath=" + home + "\nDataPath=" + data +
                                         "\nModuleInit=kt_reset.mid\nTPQN=240\nDefaultTempo=100\n");
    Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));
    Phrase("drrock.mid", testing::ShortPhrase(9, 0, 36));
    env.programDirectory = home;
    env.libraryDirectory = testing::LibraryDirectory();
    env.out = &out;
    env.err = &err;
  }
  // The strings are taken by value because argv needs writable characters. The pointers are
  // gathered after the insert, which can move the strings. The closing nullptr is not counted:
  // {"--help"} gives a count of 2 and an array of 3.
  int Run(std::vector<std::string> args, bool& handled) {
    args.insert(args.begin(), "quavlet1");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunCommandLineExport(static_cast<int>(args.size()), argv.data(), handled, env);
  }
  CommandLineEnvironment env;
  // Both streams keep their text from one Run to the next; a test that checks a later message
  // clears err first.
  std::ostringstream out, err;
};

TEST_F(CommandLineTest, ExportsADocumentWithoutAWindow) {
  std::string doc = home + "/song.qvl";
  // The document has no title, which lets the test see the one taken from the output's name. Step
  // 64 puts the drums in the second frame.
  WriteFile(doc, "@ tempo  150\r\n#  2  0 data/gtclean.mid\r\n#  9  64 data/drrock.mid\r\n\r\n");
  std::string mid = dir + "/Out Song.mid";
  WriteFile(mid, "old");
  bool handled = false;
  EXPECT_EQ(Run({"--export-smf", doc, mid}, handled), 0) << err.str();
  EXPECT_TRUE(handled);
  SmfFile f = ReadSmf(ReadFile(mid));
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.division, 240);  // the settings' resolution
  EXPECT_EQ(f.events[0].metaType, 0x03);
  EXPECT_EQ(f.events[0].data, "Out Song");  // the output's title for a song without one
  // 60,000,000 / 150 = 400,000, or 06 1A 80. The document's tempo wins over the ini's default of
  // 100.
  EXPECT_EQ(f.events[1].data, std::string("\x06\x1A\x80", 3));  // tempo 150
  EXPECT_EQ(NoteChannels(f), (std::set<int>{2, 9}));
  // At 240 ticks a beat a step is 60 ticks and a bar 960, so the note falls at 3840 + 960 = 4800,
  // although the phrase was written with 480.
  EXPECT_EQ(FirstNoteOn(f, 9)->tick, 64u * 60 + 960);
}

TEST_F(CommandLineTest, RendersADocumentToAudio) {
  std::string doc = home + "/song.qvl";
  WriteFile(doc, "@ title \"Audio\"\r\n@ tempo  200\r\n#  2  0 data/gtclean.mid\r\n\r\n");
  std::string wav = dir + "/song.wav";
  bool handled = false;
  EXPECT_EQ(Run({"--export-wav", doc, wav}, handled), 0) << err.str();
  std::string bytes = ReadFile(wav);
  // A plain WAV header takes 44 bytes, so anything longer holds sound data as well.
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  for (const auto& e : platform::fs::ListDirectory(dir)) EXPECT_EQ(e.name.find(".part"), std::string::npos);
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  // lstat describes a link itself, where stat would follow it. A missing path gives 0, which
  // matches no file type.
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(CommandLineTest, ExportReplacesTheFileALinkNamesAndKeepsItsMode) {
  std::string doc = home + "/song.qvl";
  WriteFile(doc, "#  2  0 data/gtclean.mid\r\n");
  WriteFile(dir + "/real.mid", "old");
  ASSERT_EQ(::chmod((dir + "/real.mid").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real.mid", (dir + "/link.mid").c_str()), 0);
  // The link's target does not exist yet, so the export has to create made.mid and leave the link
  // in place.
  ASSERT_EQ(::symlink("made.mid", (dir + "/dangling.mid").c_str()), 0);
  bool handled = false;
  ASSERT_EQ(Run({"--export-smf", doc, dir + "/link.mid"}, handled), 0) << err.str();
  ASSERT_EQ(Run({"--export-smf", doc, dir + "/dangling.mid"}, handled), 0) << err.str();
  for (const char* link : {"/link.mid", "/dangling.mid"}) EXPECT_TRUE(S_ISLNK(ModeOf(dir + link))) << link;
  EXPECT_TRUE(ReadSmf(ReadFile(dir + "/real.mid")).valid);
  EXPECT_TRUE(ReadSmf(ReadFile(dir + "/made.mid")).valid);
  // Replacing a file by renaming a new one over it would lose the old permissions unless they are
  // carried over; 07777 masks off the file type.
  EXPECT_EQ(ModeOf(dir + "/real.mid") & 07777, 0600u);
  for (const auto& e : platform::fs::ListDirectory(dir))
    EXPECT_FALSE(platform::fs::IsReplacementTemporary(e.name)) << e.name;
}

TEST_F(CommandLineTest, ExportRefusesAPipeAndAFileItMayNotWrite) {
  std::string doc = home + "/song.qvl";
  WriteFile(doc, "#  2  0 data/gtclean.mid\r\n");
  std::string fifo = dir + "/pipe.mid";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  bool handled = false;
  // Opening a pipe for writing normally blocks until there is a reader, so the refusal has to come
  // first or the test would hang.
  EXPECT_EQ(Run({"--export-smf", doc, fifo}, handled), 1);
  EXPECT_NE(err.str().find("(75)"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(fifo), std::string::npos) << err.str();
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

  // As a user who may read the document and the phrases but not write the
  // target (or, in the second folder, make a file beside it).
  std::string shut = dir + "/shut";
  ASSERT_EQ(::mkdir(shut.c_str(), 0755), 0);
  WriteFile(dir + "/ro.mid", "old");
  WriteFile(shut + "/open.mid", "old");
  // The two targets fail for different reasons. ro.mid is read-only in a folder open to writing,
  // where a rename alone could replace it; open.mid is writable, but its folder takes no new file.
  ASSERT_EQ(::chmod((dir + "/ro.mid").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((shut + "/open.mid").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
  for (const std::string& target : {dir + "/ro.mid", shut + "/open.mid"}) {
    std::string said;
    // The superuser is not held back by permission bits, so the export runs as an ordinary user.
    // Its error text comes back through the string parameter into said.
    int rc = platform::fs::testing::AsNobody(
        [&](std::string& text) {
          err.str("");
          bool h = false;
          int status = Run({"--export-smf", doc, target}, h);
          text = err.str();
          return status;
        },
        &said);
    EXPECT_EQ(rc, 1) << target << ": " << said;
    EXPECT_NE(said.find("(70)"), std::string::npos) << said;
    EXPECT_NE(said.find(target), std::string::npos) << said;
    EXPECT_EQ(ReadFile(target), "old");
  }
  ::chmod(shut.c_str(), 0755);
  // Both folders are searched, since a temporary file would be made beside its target.
  for (const std::string& folder : {dir, shut})
    for (const auto& e : platform::fs::ListDirectory(folder))
      EXPECT_FALSE(platform::fs::IsReplacementTemporary(e.name)) << e.name;
}

TEST_F(CommandLineTest, FailuresAreNamedWithANonZeroStatus) {
  std::string doc = home + "/song.qvl";
  // The first phrase exists and the second does not: one missing phrase must fail the whole export
  // and leave no partial file.
  WriteFile(doc, "#  2  0 data/gtclean.mid\r\n#  3  0 data/nothere.mid\r\n");
  bool handled = false;
  EXPECT_EQ(Run({"--export-smf", doc, dir + "/x.mid"}, handled), 1);
  EXPECT_NE(err.str().find(data + "/nothere.mid"), std::string::npos) << err.str();
  EXPECT_FALSE(platform::fs::Exists(dir + "/x.mid"));

  err.str("");
  EXPECT_EQ(Run({"--export-smf", dir + "/nodoc.qvl", dir + "/x.mid"}, handled), 1);
  EXPECT_NE(err.str().find("nodoc.qvl"), std::string::npos);

  err.str("");
  // A missing output name is a usage error with status 2, distinct from the 1 of an export that
  // was tried and failed.
  EXPECT_EQ(Run({"--export-wav", doc}, handled), 2);
  EXPECT_TRUE(handled);
  EXPECT_NE(err.str().find("Usage"), std::string::npos);

  EXPECT_EQ(Run({"--help"}, handled), 0);
  EXPECT_NE(out.str().find("--export-smf"), std::string::npos);
  EXPECT_NE(out.str().find("--export-wav"), std::string::npos);

  // Without an export option nothing is done and the status is 0; handled is what tells the caller
  // to go on and start normally. It was true after the usage error, so the false seen here has
  // been written by the call.
  EXPECT_EQ(Run({doc}, handled), 0);
  EXPECT_FALSE(handled);
  EXPECT_EQ(Run({}, handled), 0);
  EXPECT_FALSE(handled);
}

}  // namespace
}  // namespace composer::core
