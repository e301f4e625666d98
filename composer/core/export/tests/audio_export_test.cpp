// The song rendered to audio through the real merge library and
// synthesizer: Save Audio's core procedure and --export-wav.
#include "composer/core/export/audio_export.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "composer/core/documents/song_writers.h"
#include "composer/core/export/command_line_export.h"
#include "composer/core/playback/playback.h"
#include "composer/core/settings/program_places.h"
#include "composer/core/testing/session_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/private_folder.h"
#include "platform/fs/testing/as_nobody.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/audio_reader.h"
#include "platform/mci/tests/tag_reader.h"

extern char** environ;

namespace composer::core {
namespace {

namespace fs = platform::fs;

using testing::ScriptedPrompter;
using testing::SessionTest;

// Records the progress and cancels at the n-th Advance (0: never).
class ScriptedProgress : public AudioProgressView {
 public:
  void Start(const std::string& t) override { text = t; ++starts; }
  bool Advance(double fraction) override {
    fractions.push_back(fraction);
    return cancelAt == 0 || static_cast<int>(fractions.size()) < cancelAt;
  }
  void Finish() override { ++finishes; }
  std::string text;
  int starts = 0, finishes = 0, cancelAt = 0;
  std::vector<double> fractions;
};

class AudioExportTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    gt = Phrase("gtclean.mid", testing::ShortPhrase(2, 27, 64));
    dr = Phrase("drrock.mid", testing::ShortPhrase(9, 0, 36));
    Place(1, 1, gt, CatGuitar);
    Place(RowDrums, 3, dr, CatDrums);
  }
  // `quavlet1 --export-wav doc out` in this process, its program directory
  // `program`; the exit status, with what it wrote to its error and output
  // streams.
  int ExportWav(const std::string& doc, const std::string& out, const std::string& program, std::string& err,
                std::string* printed = nullptr, const std::vector<std::string>& options = {}) {
    return Export("--export-wav", doc, out, program, err, printed, options);
  }
  int Export(const std::string& option, const std::string& doc, const std::string& out, const std::string& program,
             std::string& err, std::string* printed = nullptr, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"quavlet1", option, doc, out};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream so, se;
    CommandLineEnvironment env;
    env.programDirectory = program;
    env.libraryDirectory = testing::LibraryDirectory();
    env.out = &so;
    env.err = &se;
    bool handled = false;
    const int status = RunCommandLineExport(static_cast<int>(argv.size()), argv.data(), handled, env);
    err = se.str();
    if (printed) *printed = so.str();
    return status;
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : platform::fs::ListDirectory(folder)) names.push_back(e.name);
    return names;
  }
  std::string gt, dr;
};

TEST_F(AudioExportTest, SaveAudioRendersFromTheFirstSoundAndLeavesTheDocumentAlone) {
  state.song.SongTitle = "Changed";
  state.song.SavedTitle = "Saved";
  state.song.MapChanged = 1;
  slider.value = 240;  // a frame is four seconds
  ScriptedProgress progress;
  const std::string out = dir + "/Song #1 @Mix.flac";
  ASSERT_TRUE(ExportAudio(out, state, libs.songWeld, progress));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(pointer.shapes, (std::vector<int>{PointerBusy, PointerDefault}));
  EXPECT_EQ(progress.text, "Rendering audio...");
  EXPECT_EQ(progress.starts, 1);
  EXPECT_EQ(progress.finishes, 1);
  ASSERT_FALSE(progress.fractions.empty());
  EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
  // Not saved: the title and the changed state stay.
  EXPECT_EQ(state.song.SavedTitle, "Saved");
  EXPECT_EQ(state.song.MapChanged, 1);

  audior::Audio a = audior::Read(out);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.format, SF_FORMAT_FLAC);
  // The guitar of frame 1 starts the file, the drums of frame 3 two
  // frames later; the file ends after them.
  EXPECT_LT(a.Onset(0.01), 0.05);
  EXPECT_GT(a.Rms(8.0, 8.3), 0.002);
  EXPECT_LT(a.Rms(6.0, 7.5), 0.001);
  EXPECT_GT(a.Seconds(), 8.5);
  EXPECT_LT(a.Seconds(), 12.0 + 30.0);
}

TEST_F(AudioExportTest, ACancelledRenderLeavesNoFileAndTheOldOneAsItWas) {
  for (const char* name : {"new.wav", "old.ogg"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir + "/out " + name;
    MakeDir(folder);
    const std::string out = folder + "/" + name;
    const bool old = std::string(name) == "old.ogg";
    if (old) WriteFile(out, "old");
    prompter.shown.clear();
    prompter.answers = {kIdYes};  // replace it
    ScriptedProgress progress;
    progress.cancelAt = 2;
    EXPECT_FALSE(ExportAudio(out, state, libs.songWeld, progress));
    EXPECT_EQ(prompter.shown.size(), old ? 1u : 0u);  // the question, and no error after it
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_EQ(Names(folder), old ? std::vector<std::string>{"old.ogg"} : std::vector<std::string>{});
    if (old) {
      EXPECT_EQ(ReadFile(out), "old");
    }
  }
}

TEST_F(AudioExportTest, AFailureIsReportedWithTheFilesName) {
  const std::string out = dir + "/no such folder/song.wav";
  ScriptedProgress progress;
  EXPECT_FALSE(ExportAudio(out, state, libs.songWeld, progress));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:ExportAudio");
  EXPECT_NE(prompter.shown[0].text.find("(" + out + ")"), std::string::npos) << prompter.shown[0].text;
  EXPECT_NE(prompter.shown[0].text.find("(76)"), std::string::npos) << prompter.shown[0].text;
  EXPECT_EQ(pointer.shapes.back(), PointerDefault);

  // Answering No to the question leaves an existing file without a render.
  WriteFile(dir + "/keep.wav", "keep");
  prompter.shown.clear();
  prompter.answers = {kIdNo};
  EXPECT_FALSE(ExportAudio(dir + "/keep.wav", state, libs.songWeld, progress));
  EXPECT_EQ(ReadFile(dir + "/keep.wav"), "keep");
  EXPECT_EQ(progress.starts, 1);
}

// A name whose extension is none of an audio format's: refused with the
// list of the formats, by Save Audio and by --export-wav alike, before
// anything is asked, read or written.
TEST_F(AudioExportTest, ANameWithoutAnAudioExtensionIsRefusedAndNothingIsWritten) {
  const std::string english = ".wav (WAV), .flac (FLAC), .ogg/.oga (Ogg Vorbis), .mp3 (MP3), .opus (Opus)";
  EXPECT_EQ(AudioTypeList(state.texts), english);
  const std::string doc = home + "/song.qvl";
  WriteFile(doc, "#  2  0 data/gtclean.mid\r\n");
  for (const char* name : {"out.xyz", "out", "out.wav.bak", "out.mid", "out.flac/out"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir + "/refused";
    MakeDir(folder);
    const std::string out = folder + "/" + name;
    if (std::string(name) == "out.mid") WriteFile(out, "old");  // never asked about, never replaced

    prompter.shown.clear();
    ScriptedProgress progress;
    EXPECT_FALSE(ExportAudio(out, state, libs.songWeld, progress));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Quavlet:ExportAudio");
    EXPECT_EQ(prompter.shown[0].text,
              "This file name has no audio extension. Use one of " + english + ".(" + out + ")");
    EXPECT_EQ(progress.starts, 0);

    std::string err, printed;
    EXPECT_EQ(ExportWav(doc, out, home, err, &printed), 1);
    EXPECT_NE(err.find(english), std::string::npos) << err;
    EXPECT_NE(err.find(out), std::string::npos) << err;
    EXPECT_EQ(printed, "");

    const std::vector<std::string> left =
        std::string(name) == "out.mid" ? std::vector<std::string>{"out.mid"} : std::vector<std::string>{};
    EXPECT_EQ(Names(folder), left);
    if (!left.empty()) {
      EXPECT_EQ(ReadFile(out), "old");
    }
    platform::fs::RemoveFile(out);
    platform::fs::RemoveDirectory(folder);
  }

  // In Japanese the same list and name.
  LoadJapaneseTexts(state.texts, NullCaptions(), NullMessageBar());
  const std::string japanese = ".wav (WAV)、.flac (FLAC)、.ogg/.oga (Ogg Vorbis)、.mp3 (MP3)、.opus (Opus)";
  EXPECT_EQ(AudioTypeList(state.texts), japanese);
  prompter.shown.clear();
  EXPECT_FALSE(AcceptAudioName("曲.xyz", state.texts, prompter, "ExportAudio"));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text,
            "オーディオファイルの拡張子がありません。" + japanese + " のどれかを使ってください。(曲.xyz)");
  // Every format's extension, in any case, is an audio name.
  prompter.shown.clear();
  for (const char* name : {"a.wav", "a.WAV", "a.flac", "b/a.Flac", "a.ogg", "a.oga", "a.mp3", "a.MP3", "a.opus", "a.Opus"})
    EXPECT_TRUE(AcceptAudioName(name, state.texts, prompter, "ExportAudio")) << name;
  EXPECT_TRUE(prompter.shown.empty());
}

// The formats the renderer writes are the ones the Save Audio dialog and
// the command line's help offer.
TEST_F(AudioExportTest, EveryAudioFormatIsOfferedByTheDialogAndTheHelp) {
  Texts japanese;
  LoadJapaneseTexts(japanese, NullCaptions(), NullMessageBar());
  const std::string usage = CommandLineUsage();
  for (const platform::mci::AudioFileType& type : platform::mci::kAudioFileTypes) {
    const std::string extension(type.extensions[0]);
    SCOPED_TRACE(extension);
    std::string upper = extension;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_NE(state.texts.FilterAudio.find(std::string(type.name) + " files(*." + upper + ")|*." + upper + "|"),
              std::string::npos);
    EXPECT_NE(japanese.FilterAudio.find(std::string(type.name) + " ﾌｧｲﾙ(*." + upper + ")|*." + upper + "|"),
              std::string::npos);
    EXPECT_NE(usage.find("OUT." + extension), std::string::npos);
    EXPECT_NE(usage.find(std::string(type.name)), std::string::npos);
  }
}

// The scratch folder's messages say what went wrong and name the folder.
TEST_F(AudioExportTest, AScratchFolderThatCannotBeMadeIsNamedWithWhatWentWrong) {
  struct Case {
    int number;
    const char* english;
    const char* japanese;
  } cases[] = {
      {76, "that folder does not exist.", "そのフォルダがありません。"},
      {53, "that folder does not exist.", "そのフォルダがありません。"},
      {61, "its disk is full.", "ディスクがいっぱいです。"},
      {70, "that folder cannot be written.", "そのフォルダに書き込めません。"},
      {57, "Disk error has occurred.", "ディスクエラーが発生しました。"},
  };
  Texts japanese;
  LoadJapaneseTexts(japanese, NullCaptions(), NullMessageBar());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ScratchFolderMessage(state.texts, "/tmp/x", c.number),
              std::string("Quavlet's temporary folder in /tmp/x cannot be used: ") + c.english);
    EXPECT_EQ(ScratchFolderMessage(japanese, "/tmp/x", c.number), std::string("/tmp/x の中に一時フォルダを使えません。") + c.japanese);
  }

  // A $TMPDIR that is not there, by Save Audio and by --export-wav.
  const char* old = ::getenv("TMPDIR");
  const std::string oldTmp = old ? old : "";
  const std::string missing = dir + "/no tmp";
  ::setenv("TMPDIR", missing.c_str(), 1);
  const std::string out = dir + "/song.wav";
  ScriptedProgress progress;
  EXPECT_FALSE(ExportAudio(out, state, libs.songWeld, progress));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:ExportAudio");
  EXPECT_EQ(prompter.shown[0].text, "Path was not found.\nQuavlet's temporary folder in " + missing +
                                        " cannot be used: that folder does not exist. (76)");
  EXPECT_EQ(pointer.shapes.back(), PointerDefault);
  EXPECT_FALSE(platform::fs::Exists(out));

  const std::string doc = home + "/song.qvl";
  WriteFile(doc, "#  2  0 data/gtclean.mid\r\n");
  WriteFile(home + "/quavlet.ini", "[Settings]\nHomePath=" + home + "\nDataPath=" + data + "\nModuleInit=kt_reset.mid\n");
  std::string err;
  EXPECT_EQ(ExportWav(doc, out, home, err), 1);
  EXPECT_EQ(err, "quavlet1: Quavlet's temporary folder in " + missing + " cannot be used: that folder does not exist.\n");
  EXPECT_FALSE(platform::fs::Exists(out));

  // A $TMPDIR that may not be written (as a user who is not root).
  const std::string shut = dir + "/shut tmp";
  MakeDir(shut);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
  ::setenv("TMPDIR", shut.c_str(), 1);
  std::string said;
  const int rc = platform::fs::testing::AsNobody(
      [&](std::string& text) {
        ScriptedPrompter asked;
        state.views.prompter = &asked;
        ScriptedProgress none;
        const bool done = ExportAudio(dir + "/elsewhere.wav", state, libs.songWeld, none);
        text = asked.shown.empty() ? "" : asked.shown[0].text;
        state.views.prompter = &prompter;
        return done ? 1 : 0;
      },
      &said);
  if (oldTmp.empty()) ::unsetenv("TMPDIR"); else ::setenv("TMPDIR", oldTmp.c_str(), 1);
  ::chmod(shut.c_str(), 0755);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(said, "This file cannot be written.\nQuavlet's temporary folder in " + shut +
                      " cannot be used: that folder cannot be written. (70)");
}

// Runs the program of this build with `args` and the environment of the
// test plus `extra`; its process id, or -1.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
  std::vector<std::string> words = args;
  words[0] = testing::LibraryDirectory() + "/" + words[0];
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = extra;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the first of a name counts
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The private folders in `folder` ("quavlet-<pid>-XXXXXX").
std::vector<std::string> PrivateFolders(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : platform::fs::ListDirectory(folder))
    if (platform::fs::IsPrivateFolderName(e.name)) names.push_back(e.name);
  return names;
}

// `quavlet1 --export-wav` killed while it renders leaves its scratch folder
// in $TMPDIR; the next export clears it away, and the folder and work files
// of a composer that runs meanwhile (this test, installed, with $TMPDIR as
// its runtime directory) stay.
TEST_F(AudioExportTest, AKilledExportsScratchFolderGoesAtTheNextRunAndARunningComposersFilesStay) {
  const std::string tmp = dir + "/tmp";
  MakeDir(tmp);
  const char* oldRuntime = ::getenv("XDG_RUNTIME_DIR");
  const std::string runtime = oldRuntime ? oldRuntime : "";
  ::setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
  Settings installed = state.settings;
  installed.Installed = true;
  const bool made = MakeWorkDirectory(installed);
  if (runtime.empty()) ::unsetenv("XDG_RUNTIME_DIR"); else ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ASSERT_TRUE(made);
  ASSERT_EQ(fs::FolderOf(installed.WorkDirectory), tmp);
  PlaybackState running;
  ChooseWorkFiles(running, installed);
  WriteFile(running.WorkFileA, "playing");
  WriteFile(running.WorkFileC, "playing");

  // A song long enough that the render is still going when it is killed:
  // forty frames at tempo 30, twenty minutes of sound.
  std::string song = "@ tempo  30\r\n";
  for (int frame = 0; frame < 40; ++frame) song += "#  2  " + std::to_string(frame * FrameSteps) + " \"" + gt + "\"\r\n";
  const std::string longDoc = dir + "/long.qvl";
  WriteFile(longDoc, song);
  const std::vector<std::string> env = {"TMPDIR=" + tmp, "QUAVLET_AUDIO=none"};
  const pid_t killed = StartProgram({"quavlet1", "--export-wav", longDoc, dir + "/long.wav"}, env);
  ASSERT_GT(killed, 0);
  const std::string prefix = "quavlet-" + std::to_string(killed) + "-";
  std::string left;
  for (int waited = 0; waited < 20000 && left.empty(); ++waited) {
    for (const std::string& name : PrivateFolders(tmp))
      if (name.rfind(prefix, 0) == 0) left = tmp + "/" + name;
    if (left.empty()) ::usleep(1000);
  }
  ::kill(killed, SIGKILL);
  EXPECT_EQ(WaitFor(killed), 128 + SIGKILL);
  ASSERT_FALSE(left.empty()) << "the export made no scratch folder in " << tmp;
  ASSERT_TRUE(fs::IsDirectory(left));  // nobody removed it

  // The next run.
  const std::string shortDoc = dir + "/short.qvl";
  WriteFile(shortDoc, "#  2  0 \"" + gt + "\"\r\n");
  const pid_t next = StartProgram({"quavlet1", "--export-wav", shortDoc, dir + "/short.wav"}, env);
  ASSERT_GT(next, 0);
  EXPECT_EQ(WaitFor(next), 0);
  EXPECT_TRUE(fs::IsFile(dir + "/short.wav"));
  EXPECT_FALSE(fs::Exists(left));
  // Only the running composer's folder is left, with its work files.
  EXPECT_EQ(PrivateFolders(tmp), std::vector<std::string>{fs::EntryName(installed.WorkDirectory)});
  EXPECT_EQ(ReadFile(running.WorkFileA), "playing");
  EXPECT_EQ(ReadFile(running.WorkFileC), "playing");
  EXPECT_TRUE(running.WorkFileLock.held());

  DeleteWorkFiles(running);
  RemoveWorkDirectory(installed);
  EXPECT_TRUE(PrivateFolders(tmp).empty());
}

// A demo song, as the program ships it, rendered by --export-wav to each
// format and read back through libsndfile. (The shortest one; the
// benchmark renders the largest.)
TEST_F(AudioExportTest, ADemoSongInEveryFormat) {
  const std::string bin = testing::LibraryDirectory();
  const std::string song = bin + "/qvldata/bossa.QVL";
  ASSERT_TRUE(platform::fs::IsFile(song)) << song;
  // The song's length: its last occupied frame at its tempo.
  std::string text;
  ASSERT_TRUE(platform::fs::ReadFile(song, text));
  int tempo = 120, lastStep = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("@ tempo", 0) == 0) tempo = std::stoi(line.substr(7));
    if (line.rfind("#", 0) == 0) lastStep = std::max(lastStep, std::stoi(GetField(line, 3)));
  }
  const double frameSeconds = FrameSteps / 4 * 60.0 / tempo;
  const double lastFrameStart = lastStep / FrameSteps * frameSeconds;

  const std::string folder = dir + "/demo";
  MakeDir(folder);
  double wavSeconds = 0;
  std::vector<std::string> written;
  for (const platform::mci::AudioFileType& type : platform::mci::kAudioFileTypes) {
    const std::string name = "bossa." + std::string(type.extensions[0]);
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    std::string err;
    ASSERT_EQ(ExportWav(song, path, bin, err), 0) << err;
    written.push_back(name);
    audior::Audio a = audior::Read(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.sampleRate, type.sampleRate);
    EXPECT_EQ(a.sampleRate, type.format == platform::mci::AudioFormat::kOpus ? 48000 : 44100);
    // From the first sound (no bar of lead-in) to the end of the last
    // frame and its ringing.
    EXPECT_LT(a.Onset(0.01), 0.1);
    EXPECT_GT(a.Seconds(), lastFrameStart + frameSeconds / 2);
    EXPECT_LT(a.Seconds(), lastFrameStart + frameSeconds + 10.0);
    EXPECT_GT(a.Rms(0, a.Seconds()), 0.02);
    // As long as the WAV file: the encoders' delay and padding are undone,
    // to within an MP3 frame. At 48 kHz the synthesizer's tail falls
    // silent at a moment of its own.
    if (type.format == platform::mci::AudioFormat::kWav) wavSeconds = a.Seconds();
    const double slack = type.sampleRate == 44100 ? 1152.0 / 44100 : 0.25;
    EXPECT_NEAR(a.Seconds(), wavSeconds, slack);
    // The demo's title and the program's name, in the format's own tags.
    const tagr::Tags tags = tagr::Read(path);
    ASSERT_TRUE(tags.read);
    EXPECT_EQ(tags.title, "Rainy Bossa");
    EXPECT_EQ(tags.software.rfind(std::string(kSoftwareTag), 0), 0u) << tags.software;
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(Names(folder), written);  // nothing left beside them
}

// The demo songs of the other phrase sets, each made of its own set's
// phrases: exported as a Standard MIDI File and rendered with sound.
TEST_F(AudioExportTest, TheDemoSongsOfTheOtherSetsExportAndRenderWithSound) {
  const std::string bin = testing::LibraryDirectory();
  struct Demo {
    const char* document;
    const char* folder;
    int tempo;
  };
  for (const Demo& demo : {Demo{"midnight.QVL", "nocturne/", 90}, Demo{"openroad.QVL", "sprint/", 150}}) {
    SCOPED_TRACE(demo.document);
    const std::string song = bin + "/qvldata/" + demo.document;
    std::string text;
    ASSERT_TRUE(platform::fs::ReadFile(song, text)) << song;
    EXPECT_NE(text.find(std::string("@ tempo  ") + std::to_string(demo.tempo) + "\r\n"), std::string::npos);
    int entries = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("#", 0) != 0) continue;
      ++entries;
      EXPECT_NE(line.find(std::string("\"") + demo.folder), std::string::npos) << line;
    }
    EXPECT_GT(entries, 30);
    std::string err;
    const std::string midi = dir + "/" + demo.document + ".mid";
    ASSERT_EQ(Export("--export-smf", song, midi, bin, err), 0) << err;
    std::string bytes;
    ASSERT_TRUE(platform::fs::ReadFile(midi, bytes));
    EXPECT_EQ(bytes.substr(0, 4), "MThd");
    EXPECT_GT(bytes.size(), 4000u);
    const std::string wav = dir + "/" + demo.document + ".wav";
    ASSERT_EQ(ExportWav(song, wav, bin, err), 0) << err;
    audior::Audio a = audior::Read(wav);
    ASSERT_TRUE(a.ok);
    // Eleven frames and more at the set's tempo, sounding throughout.
    const double frameSeconds = FrameSteps / 4 * 60.0 / demo.tempo;
    EXPECT_GT(a.Seconds(), 10 * frameSeconds);
    EXPECT_LT(a.Onset(0.01), 0.1);
    EXPECT_GT(a.Rms(0, a.Seconds()), 0.02);
    EXPECT_GT(a.Rms(a.Seconds() / 2, a.Seconds() / 2 + 4), 0.02);
  }
}

// Save Audio tags every format with the song's title, a Japanese one read
// back whole; a song without a title is named by the file.
TEST_F(AudioExportTest, SaveAudioTagsEveryFormatWithTheSongsTitle) {
  EXPECT_EQ(kSoftwareTag.rfind("Quavlet ", 0), 0u);
  slider.value = 240;
  const std::string japanese = "雨のボサノバ #1 — 最終ミックス";
  for (const platform::mci::AudioFileType& type : platform::mci::kAudioFileTypes) {
    for (const std::string& title : {japanese, std::string()}) {
      const std::string out = dir + "/Take #1 曲." + std::string(type.extensions[0]);
      SCOPED_TRACE(out + " titled " + title);
      state.song.SongTitle = title;
      prompter.answers = {kIdYes};  // replace the one before
      ScriptedProgress progress;
      ASSERT_TRUE(ExportAudio(out, state, libs.songWeld, progress));
      EXPECT_EQ(state.song.SongTitle, title);  // the document is not touched
      const tagr::Tags tags = tagr::Read(out);
      ASSERT_TRUE(tags.read);
      EXPECT_EQ(tags.title, title.empty() ? "Take #1 曲" : title);
      EXPECT_EQ(tags.software.rfind(std::string(kSoftwareTag), 0), 0u) << tags.software;
      if (type.format == platform::mci::AudioFormat::kMp3) {
        EXPECT_EQ(tags.id3Version, 4);
        EXPECT_TRUE(tags.id3Utf8);
        EXPECT_FALSE(tags.id3v1);
      }
      audior::Audio a = audior::Read(out);
      ASSERT_TRUE(a.ok);
      EXPECT_EQ(a.sampleRate, type.sampleRate);
      EXPECT_GT(a.Rms(0, 1.0), 0.002);  // the guitar of frame 1
    }
  }
}

// A phrase of the database's layout on `channel` with a strings program:
// one note on the second beat and one on the frame's last beat, which ends
// with the frame and rings on into what follows it.
std::string RingingPhrase(int channel, int pitch) {
  using songweld::testing::Bytes;
  const std::uint32_t bar = songweld::testing::kBar, beat = bar / 4;
  std::vector<songweld::testing::TimedEvent> ev = {
      {0, Bytes({0xB0 | channel, 7, 110})},
      {bar, Bytes({0xB0 | channel, 0, 0})},
      {bar, Bytes({0xB0 | channel, 32, 0})},
      {bar, Bytes({0xC0 | channel, 48})},
      {bar + beat, Bytes({0x90 | channel, pitch, 100})},
      {bar + 2 * beat, Bytes({0x80 | channel, pitch, 0})},
      {5 * bar - beat, Bytes({0x90 | channel, pitch + 7, 110})},
      {5 * bar, Bytes({0x80 | channel, pitch + 7, 0})},
  };
  return songweld::testing::Smf(0, songweld::testing::kDivision,
                                {songweld::testing::TrackFromEvents(ev, 5 * bar, false)});
}

// --frames, --repeat and --loop on the command line, on documents of
// their own at tempo 130, where a frame lasts 16 x 461,538 microseconds
// (the tempo as a MIDI file holds it), not a whole number of samples.
class LoopAudioTest : public AudioExportTest {
 protected:
  void SetUp() override {
    AudioExportTest::SetUp();
    WriteFile(home + "/quavlet.ini",
              "[Settings]\nHomePath=" + home + "\nDataPath=" + data + "\nModuleInit=kt_reset.mid\n");
    ring = Phrase("string.mid", RingingPhrase(2, 60));
  }
  // A document at tempo 130 with `entries` ("channel step path" lines).
  std::string Document(const std::string& name, const std::vector<std::string>& entries) {
    std::string text = "@ tempo  130\r\n";
    for (const std::string& e : entries) text += "# " + e + "\r\n";
    const std::string path = dir + "/" + name;
    WriteFile(path, text);
    return path;
  }
  // Renders `doc` with `options`; the audio read back.
  audior::Audio Render(const std::string& doc, const std::string& name, const std::vector<std::string>& options) {
    std::string err;
    const std::string out = dir + "/" + name;
    EXPECT_EQ(ExportWav(doc, out, home, err, nullptr, options), 0) << err;
    return audior::Read(out);
  }
  static constexpr double kFrameFrames = 16 * 0.461538 * 44100;  // 325,661.2128 audio frames
  std::string ring;
};

// Where pass k of passes `pass` frames long starts: the nearest frame.
std::size_t PassStart(int k, double pass) { return static_cast<std::size_t>(std::llround(k * pass)); }

// A loop of two passes of frames 1 to 2 is exactly four frames long and is
// one period of the steady state of a longer repeated render: passes 2 to
// 3 of five in a row, which start with what passes 0 and 1 leave ringing,
// to the sample, and round its end into its start. Passes start on the
// frame nearest their time: from pass 2 on, the passes around that period
// lie where those of the loop do, the loop turned round (asserted first).
TEST_F(LoopAudioTest, ALoopIsExactlyItsPassesLongAndOnePeriodOfTheRepeatedSound) {
  const std::string doc = Document("loop.qvl", {"2 0 \"" + ring + "\"", "2 64 \"" + ring + "\""});
  audior::Audio loop = Render(doc, "loop.wav", {"--frames", "1-2", "--repeat", "2", "--loop"});
  ASSERT_TRUE(loop.ok);
  const double pass = 2 * kFrameFrames;
  const std::size_t length = PassStart(2, pass);
  ASSERT_EQ(length, 1302645u);
  EXPECT_EQ(loop.Frames(), length);
  const std::size_t from = PassStart(2, pass);
  ASSERT_EQ(PassStart(3, pass) - from, PassStart(1, pass));
  ASSERT_EQ(PassStart(4, pass) - from, length);
  ASSERT_EQ(from - PassStart(1, pass), length - PassStart(1, pass));

  audior::Audio longer = Render(doc, "longer.wav", {"--frames", "1-2", "--repeat", "5"});
  ASSERT_TRUE(longer.ok);
  ASSERT_GE(longer.Frames(), from + length + 441);
  double worst = 0, peak = 0;
  for (std::size_t i = 0; i < 2 * length; ++i) {
    worst = std::max(worst, std::fabs(double(loop.samples[i]) - longer.samples[2 * from + i]));
    peak = std::max(peak, std::fabs(double(loop.samples[i])));
  }
  EXPECT_GT(peak, 0.05);
  EXPECT_LT(worst, 0.002) << "the loop differs from the repeated sound by up to " << worst;
  // Round the end into the start, as a player that loops it plays it: the
  // repeated sound from 10 ms before pass 4 to 10 ms after.
  double seam = 0;
  for (std::size_t i = 0; i < 2 * 441; ++i) {
    const std::size_t at = (2 * (length - 441) + i) % (2 * length);
    seam = std::max(seam, std::fabs(double(loop.samples[at]) - longer.samples[2 * (from + length - 441) + i]));
  }
  EXPECT_LT(seam, 0.002) << "the loop's end goes into its start with a step of " << seam;

  // Before the first note, on the second beat, the last beat's note of
  // the pass before still rings: a file that ended as the song does would
  // be silent there.
  const double beat = kFrameFrames / 16 / 44100;
  EXPECT_GT(loop.Rms(0, beat / 2), 0.003);
  audior::Audio once = Render(doc, "once.wav", {"--frames", "1-2"});
  ASSERT_TRUE(once.ok);
  EXPECT_LT(once.Rms(0, beat / 2), 0.0005);
  // Without --loop the file goes on past the passes while the last note rings.
  EXPECT_GT(once.Frames(), static_cast<std::size_t>(2 * kFrameFrames) + 4410);
}

// A loop-ready Opus file (48 kHz) is exactly its passes long and is, to
// its last frame and from its first, the sound that was rendered for it:
// its last 20 ms are the steady state of a longer repeated render where a
// pass ends, and its first 20 ms that render where a pass starts (the
// passes lie where the loop's do, but for the last frame of the window,
// where the pass after it starts a frame early with a beat of rest),
// within what the lossy formats may differ by. Both sides are Opus.
TEST_F(LoopAudioTest, ALoopReadyOpusFileIsTheRepeatedSoundToItsLastFrameAndFromItsFirst) {
  const std::string doc = Document("loop.qvl", {"2 0 \"" + ring + "\"", "2 64 \"" + ring + "\""});
  audior::Audio loop = Render(doc, "loop.opus", {"--frames", "1-2", "--repeat", "2", "--loop"});
  ASSERT_TRUE(loop.ok);
  ASSERT_EQ(loop.sampleRate, 48000);
  const double pass = 2 * kFrameFrames / 44100 * 48000;  // 708,922.368 audio frames
  const std::size_t length = PassStart(2, pass);
  ASSERT_EQ(length, 1417845u);
  EXPECT_EQ(loop.Frames(), length);

  // The loop is passes 2 and 3 of five in a row.
  audior::Audio longer = Render(doc, "longer.opus", {"--frames", "1-2", "--repeat", "5"});
  ASSERT_TRUE(longer.ok);
  const std::size_t seam = 960;  // 20 ms
  const std::size_t from = PassStart(2, pass);
  ASSERT_EQ(PassStart(3, pass) - from, PassStart(1, pass));
  ASSERT_GE(longer.Frames(), from + length + seam);
  struct Side {
    const char* what;
    std::size_t inLoop, inLonger;
  } sides[] = {
      {"the last 20 ms", length - seam, from + length - seam},
      {"the first 20 ms", 0, from},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.what);
    double worst = 0, peak = 0;
    for (std::size_t i = 0; i < 2 * seam; ++i) {
      const double got = loop.samples[2 * side.inLoop + i];
      worst = std::max(worst, std::fabs(got - longer.samples[2 * side.inLonger + i]));
      peak = std::max(peak, std::fabs(got));
    }
    EXPECT_GT(peak, 0.05);  // the last beat's note rings over the seam
    EXPECT_LT(worst, 0.05) << "the loop differs from the repeated sound by up to " << worst;
  }
}

// --frames A-B holds those frames and none around them; --repeat plays
// them again on the step after they end.
TEST_F(LoopAudioTest, FramesHoldOnlyTheirOwnPhrasesAndRepeatsFollowStepForStep) {
  const std::string doc =
      Document("frames.qvl", {"2 0 \"" + gt + "\"", "9 128 \"" + dr + "\"", "2 192 \"" + gt + "\""});
  const double frame = kFrameFrames / 44100;
  // Frames 2 to 3: frame 2 is empty, frame 3's drums one frame in; neither
  // frame 1's guitar at the start nor frame 4's after the drums.
  audior::Audio two = Render(doc, "two.wav", {"--frames", "2-3"});
  ASSERT_TRUE(two.ok);
  EXPECT_NEAR(two.Onset(0.01), frame, 0.05);
  EXPECT_GT(two.Rms(frame, frame + 0.3), 0.002);
  EXPECT_LT(two.Seconds(), 2 * frame);
  // Frame 3 alone, three times: the drums at 0, 1 and 2 frames, and the
  // file one pass longer than two passes.
  audior::Audio one = Render(doc, "one.wav", {"--frames", "3-3", "--repeat", "2"});
  audior::Audio three = Render(doc, "three.wav", {"--frames", "3-3", "--repeat", "3"});
  ASSERT_TRUE(one.ok && three.ok);
  EXPECT_LT(three.Onset(0.01), 0.02);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_GT(three.Rms(pass * frame, pass * frame + 0.2), 0.002);
    EXPECT_LT(three.Rms(pass * frame + frame / 2, (pass + 1) * frame - 0.05), 0.0005);
  }
  EXPECT_NEAR(three.Seconds() - one.Seconds(), frame, 0.02);
  // Loop-ready, three passes of one frame: three frames long to the sample.
  audior::Audio loop = Render(doc, "loop3.wav", {"--frames", "3-3", "--repeat", "3", "--loop"});
  EXPECT_EQ(loop.Frames(), static_cast<std::size_t>(std::llround(3 * kFrameFrames)));
  // Without --frames, the song from frame 1 to its last frame with a
  // phrase: a loop of it lasts four frames.
  audior::Audio whole = Render(doc, "whole.wav", {"--loop"});
  EXPECT_EQ(whole.Frames(), static_cast<std::size_t>(std::llround(4 * kFrameFrames)));
}

// Wrong values of the options are refused with what was wrong, before
// anything is read or written, and --help lists the options.
TEST_F(LoopAudioTest, WrongFramesAndRepeatsAreRefusedAndTheHelpListsThem) {
  const std::string doc = Document("wrong.qvl", {"2 0 \"" + gt + "\""});
  struct Case {
    std::vector<std::string> options;
    const char* said;
  } cases[] = {
      {{"--frames", "0-2"}, "--frames 0-2: give FIRST-LAST, frames 1 to 40"},
      {{"--frames", "3-2"}, "--frames 3-2: give FIRST-LAST"},
      {{"--frames", "1-41"}, "--frames 1-41: give FIRST-LAST"},
      {{"--frames", "1-2-3"}, "--frames 1-2-3: give FIRST-LAST"},
      {{"--frames", "a-b"}, "--frames a-b: give FIRST-LAST"},
      {{"--frames"}, "--frames needs frames"},
      {{"--repeat", "0"}, "--repeat 0: give a number of passes from 1 to 99"},
      {{"--repeat", "100"}, "--repeat 100: give a number of passes"},
      {{"--repeat", "-2"}, "--repeat -2: give a number of passes"},
      {{"--repeat", "2x"}, "--repeat 2x: give a number of passes"},
      {{"--repeat"}, "--repeat needs a number of passes"},
      {{"--repeat", "2", "--repeat", "3"}, "--repeat is given twice"},
      {{"--lop"}, "unknown option --lop"},
  };
  const std::string out = dir + "/wrong.wav";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::string err, printed;
    EXPECT_EQ(ExportWav(doc, out, home, err, &printed, c.options), 2);
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_NE(err.find("Usage:"), std::string::npos);
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(fs::Exists(out));
  }
  // The options belong to --export-wav.
  std::vector<std::string> args = {"quavlet1", "--export-smf", doc, dir + "/wrong.mid", "--loop"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream so, se;
  CommandLineEnvironment env;
  env.programDirectory = home;
  env.out = &so;
  env.err = &se;
  bool handled = false;
  EXPECT_EQ(RunCommandLineExport(static_cast<int>(argv.size()), argv.data(), handled, env), 2);
  EXPECT_NE(se.str().find("--loop is an option of --export-wav only"), std::string::npos) << se.str();
  EXPECT_FALSE(fs::Exists(dir + "/wrong.mid"));
  const std::string usage = CommandLineUsage();
  for (const char* option : {"--frames FIRST-LAST", "--repeat PASSES", "--loop"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace composer::core
