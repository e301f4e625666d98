// The sequencer as the composer uses it: MCI command strings sent through
// PLAYMESSAGE and GETPLAYMESSAGE, on real MIDI files, with the timing-only
// output the tests run with.
#include "mcibridge/cueport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mci/errors.h"
#include "platform/mci/mci.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/smf_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A song of quarter notes on channel 0 at `bpm`.
std::string Quarters(int bars, double bpm) {
  // Ticks count 480 to the quarter, so a bar is 1920 ticks and a sixteenth 120. The tests'
  // expected lengths and rates follow from these numbers and `bpm`.
  smfw::Track t;
  t.Tempo(0, bpm).Program(0, 0, 0);
  for (int beat = 0; beat < bars * 4; ++beat) t.Note(beat * 480, 240, 0, 60 + beat % 12);
  // Closing the track at the bar line, not at the last note's end, makes the length a whole number
  // of bars: 16 bars are 30720 ticks, or 256 sixteenths.
  return smfw::File({t.Chunk(bars * 1920)}, 480);
}

// A device is named by the path of its file, so a test writes a file, keeps the path as `dev` and
// puts it into its command strings.
class CueportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("quavlet-cueport-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test may end with devices still open, also when an ASSERT leaves it early. They are closed
    // here, before their files are deleted, so that the next test starts with none.
    PLAYMESSAGE(0, "close all");
    platform::mci::SetEventObserver({});
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    // A name may hold a folder of its own, such as "my songs/a b.mid".
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  static uint32_t Send(const std::string& command) { return PLAYMESSAGE(0, command.c_str()); }
  static std::string Ask(const std::string& command, uint32_t* error = nullptr) {
    char reply[128];
    // A reply of twenty characters comes without a NUL. The zeros beyond it end the string.
    std::memset(reply, 0, sizeof reply);
    uint32_t e = GETPLAYMESSAGE(0, command.c_str(), reply);
    if (error) *error = e;
    return reply;
  }
  static std::string Mode(const std::string& dev) { return Ask("status " + dev + " mode"); }
  static long Position(const std::string& dev) {
    // The number is in the device's current time format. A failed query gives an empty reply,
    // which reads as 0.
    return std::strtol(Ask("status " + dev + " position").c_str(), nullptr, 10);
  }
  // Opens, plays and asks for song pointer positions, as the composer does.
  static void Start(const std::string& dev) {
    ASSERT_EQ(Send("Open " + dev), 0u);
    ASSERT_EQ(Send("Play " + dev), 0u);
    ASSERT_EQ(Send("set " + dev + " time format song pointer"), 0u);
  }
  static bool WaitForMode(const std::string& dev, const std::string& mode,
                          std::chrono::milliseconds timeout = 15s) {
    // Polling returns as soon as the mode is seen, so the long timeout costs time only when the
    // mode does not come.
    Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (Mode(dev) == mode) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Sixteenth notes per second over about `span`.
  static double Rate(const std::string& dev, std::chrono::milliseconds span) {
    long p0 = Position(dev);
    Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(span);
    long p1 = Position(dev);
    // Divides by the time measured, not by `span`, since a sleep may last longer than asked: 20
    // steps in 1.25 s are 16 a second. Positions are whole steps, so short spans give coarse
    // rates.
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return (p1 - p0) / seconds;
  }

  fs::path dir_;
};

TEST_F(CueportTest, PlaysAtTheFilesTempoInSixteenthNotes) {
  std::string dev = Write("fast.mid", Quarters(16, 240));  // 16 sixteenths a second
  Start(dev);
  EXPECT_EQ(Ask("status " + dev + " time format"), "song pointer");
  ASSERT_TRUE(WaitForMode(dev, "playing"));
  double rate = Rate(dev, 1000ms);
  EXPECT_GT(rate, 8.0);   // a busy machine may lag behind,
  EXPECT_LT(rate, 20.0);  // but never runs ahead of the clock
  EXPECT_EQ(Ask("status " + dev + " length"), "256");
  EXPECT_EQ(Ask("status " + dev + " tempo"), "240");
}

TEST_F(CueportTest, TempoSetWhilePlayingTakesEffectAtOnce) {
  std::string dev = Write("slow.mid", Quarters(16, 60));  // 4 sixteenths a second
  Start(dev);
  ASSERT_TRUE(WaitForMode(dev, "playing"));
  double before = Rate(dev, 1000ms);
  ASSERT_EQ(Send("set " + dev + " tempo 240"), 0u);
  EXPECT_EQ(Ask("status " + dev + " tempo"), "240");
  double after = Rate(dev, 1000ms);
  EXPECT_GT(before, 1.5);
  EXPECT_LT(before, 6.0);
  // The tempo rises fourfold, from 4 to 16 sixteenths a second. Asking for 2.5 times leaves room
  // for lag and whole-step rounding, yet fails if the old tempo stays in force.
  EXPECT_GT(after, 2.5 * before);
  EXPECT_LT(after, 20.0);
  EXPECT_EQ(Mode(dev), "playing");
}

TEST_F(CueportTest, StopHaltsResumesAndPlayFromZeroRestarts) {
  std::string dev = Write("song.mid", Quarters(16, 240));
  std::mutex m;
  std::vector<Clock::time_point> noteOns;
  platform::mci::SetEventObserver([&](const platform::mci::PlayedEvent& e) {
    // In MIDI a note-on with velocity 0 is a note-off, so it is not counted as a note.
    if (e.type == 0x90 && e.data2 > 0) {
      std::lock_guard<std::mutex> lock(m);
      noteOns.push_back(e.when);
    }
  });
  Start(dev);
  ASSERT_TRUE(WaitForMode(dev, "playing"));
  // Twelve steps take about 0.75 s of a 16 s song, so the stop falls well inside it. If the
  // deadline passes first, the check on `held` fails.
  Clock::time_point end = Clock::now() + 10s;
  while (Position(dev) < 12 && Clock::now() < end) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(Send("Stop " + dev), 0u);
  Clock::time_point stopped = Clock::now();
  EXPECT_EQ(Mode(dev), "stopped");
  long held = Position(dev);
  EXPECT_GE(held, 12);
  std::this_thread::sleep_for(400ms);
  // Had the song run on, 400 ms at 16 steps a second would have added about 6.
  EXPECT_EQ(Position(dev), held);
  EXPECT_EQ(Mode(dev), "stopped");
  {
    std::lock_guard<std::mutex> lock(m);
    ASSERT_FALSE(noteOns.empty());
    for (Clock::time_point t : noteOns) EXPECT_LT(t, stopped + 20ms);  // no note after the stop
  }

  ASSERT_EQ(Send("Play " + dev), 0u);  // goes on from where it stopped
  EXPECT_EQ(Mode(dev), "playing");
  std::this_thread::sleep_for(300ms);
  long resumed = Position(dev);
  // Tells resuming from restarting: 300 ms from zero would reach only about 5, while `held` is at
  // least 12.
  EXPECT_GE(resumed, held);

  ASSERT_EQ(Send("Stop " + dev), 0u);
  ASSERT_EQ(Send("Play " + dev + " from 0"), 0u);
  // Four steps last 250 ms, which is the time this query has after the restart.
  EXPECT_LT(Position(dev), 4);
  EXPECT_EQ(Mode(dev), "playing");
  std::this_thread::sleep_for(300ms);
  long again = Position(dev);
  EXPECT_LT(again, resumed);
  EXPECT_GE(again, 1);
}

TEST_F(CueportTest, ReachesTheEndStopsAndPlaysAgainFromZero) {
  std::string dev = Write("short.mid", Quarters(1, 240));  // one second
  ASSERT_EQ(Send("Open " + dev), 0u);
  EXPECT_EQ(Mode(dev), "stopped");  // open, not yet played
  ASSERT_EQ(Send("Play " + dev), 0u);
  ASSERT_EQ(Send("set " + dev + " time format song pointer"), 0u);
  EXPECT_EQ(Mode(dev), "playing");
  ASSERT_TRUE(WaitForMode(dev, "stopped", 15s));
  // At its end the device rests on the final position, 16 sixteenths for one bar, and does not go
  // back to 0.
  EXPECT_EQ(Position(dev), 16);
  // The command succeeds although nothing plays, so the result code alone does not tell that a
  // song has started; the mode does.
  ASSERT_EQ(Send("Play " + dev), 0u);  // at the end: nothing left to play
  EXPECT_EQ(Mode(dev), "stopped");
  ASSERT_EQ(Send("Play " + dev + " from 0"), 0u);
  EXPECT_EQ(Mode(dev), "playing");
  EXPECT_LT(Position(dev), 16);
}

TEST_F(CueportTest, CountsInMillisecondsUntilSongPointerIsAsked) {
  smfw::Track t;
  t.Tempo(0, 120).Tempo(1920, 60).Note(0, 240, 0, 60).Note(1920, 240, 0, 62);
  std::string dev = Write("ms.mid", smfw::File({t.Chunk(2 * 1920)}, 480));  // 2 s + 4 s
  ASSERT_EQ(Send("Open " + dev), 0u);
  EXPECT_EQ(Ask("status " + dev + " time format"), "milliseconds");
  // Bar 1 has four quarters of 500 ms and bar 2 four of 1000 ms: 2000 + 4000.
  EXPECT_EQ(Ask("status " + dev + " length"), "6000");
  ASSERT_EQ(Send("Play " + dev + " from 4000"), 0u);  // one second into the second bar
  long ms = std::strtol(Ask("status " + dev + " position").c_str(), nullptr, 10);
  EXPECT_GE(ms, 4000);
  EXPECT_LT(ms, 5500);
  ASSERT_EQ(Send("set " + dev + " time format song pointer"), 0u);
  // The conversion must follow the tempo change. At 4000 ms, 2000 ms of bar 2 have passed at 250
  // ms a sixteenth, giving 16 + 8 = 24. A single tempo for the whole song would give 32 at 120 or
  // 16 at 60, both outside the bounds.
  long sixteenths = Position(dev);
  EXPECT_GE(sixteenths, 20);  // bar 2 starts at 16; one second at 60 is 4 more
  EXPECT_LT(sixteenths, 26);
  EXPECT_EQ(Ask("status " + dev + " length"), "32");
}

TEST_F(CueportTest, CloseFreesTheDevice) {
  std::string dev = Write("c.mid", Quarters(4, 120));
  Start(dev);
  // The device is closed while it plays, without a stop first.
  ASSERT_EQ(Send("Close " + dev), 0u);
  uint32_t error = 0;
  EXPECT_EQ(Ask("status " + dev + " mode", &error), "");
  EXPECT_EQ(error, platform::mci::kInvalidDeviceName);
  EXPECT_EQ(Send("Close " + dev), platform::mci::kInvalidDeviceName);
  EXPECT_EQ(Send("Open " + dev), 0u);  // free to open again
  // Opening again starts afresh: the earlier play does not carry over.
  EXPECT_EQ(Mode(dev), "stopped");
}

TEST_F(CueportTest, PathsWithBlanksAndAnyCaseOfWords) {
  std::string dev = Write("my songs/a b.mid", Quarters(4, 120));
  std::string quoted = "\"" + dev + "\"";
  // The blanks in the path are not quoted here, so the parser has to find where the name ends by
  // itself.
  ASSERT_EQ(Send("OPEN " + dev), 0u);
  EXPECT_EQ(Send("open " + quoted), platform::mci::kDeviceOpen);  // the same device
  EXPECT_EQ(Send("PLAY " + quoted), 0u);
  EXPECT_EQ(Send("Set " + dev + " TIME FORMAT Song Pointer"), 0u);
  EXPECT_TRUE(WaitForMode(dev, "playing"));
  EXPECT_EQ(Ask("STATUS " + quoted + " MODE"), "playing");
  char full[256];
  // Goes through mciSendString with the buffer's real size, because GETPLAYMESSAGE would cut the
  // path to twenty bytes.
  ASSERT_EQ(mciSendString(("info " + dev + " file").c_str(), full, sizeof full, 0), 0u);
  EXPECT_EQ(std::string(full), dev);
  EXPECT_EQ(Send("stop " + dev), 0u);
  EXPECT_EQ(Send("close " + quoted), 0u);
  // Closed under its quoted name, the device is gone under the plain one as well.
  EXPECT_EQ(Send("status " + dev + " mode"), platform::mci::kInvalidDeviceName);
}

TEST_F(CueportTest, EachFaultGivesItsMciErrorAndText) {
  std::string dev = Write("e.mid", Quarters(2, 120));
  std::string notMidi = Write("notes.txt", "this is not a MIDI file");
  ASSERT_EQ(Send("Open " + dev), 0u);
  // The codes are written as numbers, which pins the values a caller sees. `dev` is open and
  // counts milliseconds, so "from 9999" lies past its end: 2 bars at 120 last 4000 ms.
  const std::pair<std::string, uint32_t> cases[] = {
      {"status " + (dir_ / "other.mid").string() + " mode", 263},
      {"Rewind " + dev, 261},
      {"Open " + (dir_ / "missing.mid").string(), 275},
      {"Open " + notMidi, 296},
      {"Open " + dir_.string(), 296},
      {"Open /dev/null", 296},
      {"Open " + dev, 265},
      {"", 267},
      {"play", 292},
      {"status \"" + dev + " mode", 294},
      {"status " + dev + " colour", 259},
      {"set " + dev + " tempo quick", 270},
      {"set " + dev + " tempo 0", 282},
      {"play " + dev + " from 9999", 282},
      {"set " + dev + " time format frames", 293},
      {"status all mode", 279},
  };
  for (const auto& [command, code] : cases) {
    SCOPED_TRACE(command);
    char reply[128];
    // The filler shows which bytes the call wrote.
    std::memset(reply, 'x', sizeof reply);
    EXPECT_EQ(GETPLAYMESSAGE(0, command.c_str(), reply), code);
    EXPECT_EQ(reply[0], '\0');  // an empty reply, with its NUL copied
    EXPECT_EQ(reply[1], 'x');
    // Sending the command a second time must give the same code, so a failed "Open" may not leave
    // a device behind: that would turn 296 into 265.
    EXPECT_EQ(PLAYMESSAGE(0, command.c_str()), code);
    char text[256];
    std::memset(text, 0, sizeof text);
    // Passing 255 keeps the last zeroed byte out of the call's reach, so strlen finds an end.
    EXPECT_EQ(mciGetErrorString(code, text, 255), 1);
    EXPECT_GT(std::strlen(text), 10u);
  }
  // A null command is answered like the empty one in the table.
  EXPECT_EQ(PLAYMESSAGE(0, nullptr), 267u);
}

TEST_F(CueportTest, CopiesAtMostTwentyBytesOfTheReply) {
  // Named relative to the working directory, the file names are the replies
  // of "info ... file": 7, 19 and 20 characters.
  fs::path previous = fs::current_path();
  fs::current_path(dir_);
  for (const char* name : {"abcdefghijklmno.mid", "abcdefghijklmnop.mid", "a.mid"})
    Write(name, Quarters(1, 120));
  struct Case {
    std::string name;
    // Counts the NUL where it fits: "a.mid" takes 5 + 1 = 6 bytes and a name of 19 characters
    // takes 20. A name of 20 fills the limit and leaves no room for it.
    std::size_t copied;  // bytes written into the caller's buffer
    bool nul;
  };
  const Case cases[] = {
      {"a.mid", 6, true},
      {"abcdefghijklmno.mid", 20, true},
      {"abcdefghijklmnop.mid", 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Send("Open " + c.name), 0u);
    char reply[64];
    std::memset(reply, 'x', sizeof reply);
    ASSERT_EQ(GETPLAYMESSAGE(0, ("info " + c.name + " file").c_str(), reply), 0u);
    std::string expect = c.name.substr(0, 20);
    // Builds the string from a length, since the longest reply has no NUL to stop at. The smaller
    // of the two lengths leaves the NUL out of the comparison.
    EXPECT_EQ(std::string(reply, std::min<std::size_t>(c.copied, expect.size())), expect);
    if (c.nul) {
      EXPECT_EQ(reply[c.copied - 1], '\0');
    }
    for (std::size_t i = c.copied; i < sizeof reply; ++i) ASSERT_EQ(reply[i], 'x') << i;
  }
  // The mode word "stopped": its 7 characters and the NUL, nothing more.
  char reply[32];
  std::memset(reply, 'x', sizeof reply);
  // "a.mid" is still open from the loop above and was not played.
  ASSERT_EQ(GETPLAYMESSAGE(0, "status a.mid mode", reply), 0u);
  EXPECT_STREQ(reply, "stopped");
  EXPECT_EQ(reply[8], 'x');
  // Leaves the folder before TearDown deletes it, so the process is not left in a working
  // directory that no longer exists.
  fs::current_path(previous);
}

}  // namespace
