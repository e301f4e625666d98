#include "composer/core/documents/recovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "composer/core/documents/song_document.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/testing/session_fixture.h"
#include "platform/fs/fs.h"

namespace composer::core {
namespace {

using testing::SessionTest;

TEST(FileUriTest, EveryPathComesBackFromItsUri) {
  const std::string paths[] = {
      "/home/ann/songs/blues.qvl",
      "/home/ann/My \"best\" song.qvl",
      "/home/ann/100% #1 @home.QVL",
      "/tmp/line\r\nbreak.qvl",
      "/home/ann/曲/夕焼け.qvl",
      "/a/\x7F\xFF.qvl",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string uri = FileUri(path);
    EXPECT_EQ(uri.substr(0, 8), "file:///");
    EXPECT_EQ(uri.find_first_of(" \"\r\n#@"), std::string::npos);
    EXPECT_EQ(FileUriPath(uri), path);
  }
  EXPECT_EQ(FileUri("/a b/c\"d"), "file:///a%20b/c%22d");
}

TEST(FileUriTest, WhatNoCopyWritesNamesNoDocument) {
  for (const char* uri : {"", "file://", "file://relative.qvl", "http:///a.qvl", "/a.qvl", "file:///a%4",
                          "file:///a%zz.qvl", "file:///a%00b.qvl", "file:///%"})
    EXPECT_EQ(FileUriPath(uri), "") << uri;
  EXPECT_EQ(FileUriPath("file:///a%2fb%2Fc"), "/a/b/c");
}

class RecoveryTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    oldDataHome = old ? old : "";
    hadDataHome = old != nullptr;
    ::setenv("XDG_DATA_HOME", (dir + "/data home").c_str(), 1);
    gt = Phrase("gtclean.mid", testing::ShortPhrase(2, 27));
    Place(1, 2, gt, CatGuitar);
    state.song.SongTitle = "Take \"two\"";
    state.song.SavedTitle = "Take one";
    state.song.MapChanged = 1;
  }
  void TearDown() override {
    if (hadDataHome) ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    SessionTest::TearDown();
  }
  std::string Kept() { return ReadFile(RecoveryFilePath()); }
  std::string gt;
  std::string oldDataHome;
  bool hadDataHome = false;
};

// The copy is the song's document with one line in front that names where
// it came from; the song stays unsaved; an untitled song's copy names none.
TEST_F(RecoveryTest, TheCopyNamesItsDocumentInALineOfItsOwn) {
  std::string document;
  SongText(document, kSaveDocument, state.song, state.settings, 96, state.Reporter());
  struct Case {
    std::string name;
    std::string firstLine;
  } cases[] = {
      {dir + "/My \"best\" song.qvl", "@ document \"" + FileUri(dir + "/My \"best\" song.qvl") + "\"\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(KeepRecoveryCopy(state, 96, c.name));
    EXPECT_EQ(Kept(), c.firstLine + document);
    EXPECT_EQ(RecoveryCopyDocument(), c.name);
    EXPECT_EQ(state.song.SavedTitle, "Take one");
    EXPECT_EQ(state.song.MapChanged, 1);
  }
  DeleteRecoveryCopy();
  EXPECT_FALSE(HasRecoveryCopy());
  EXPECT_EQ(RecoveryCopyDocument(), "");
}

// The named copy reads as the same song, and the merge library makes the
// same Standard MIDI File of it as of the document without the line.
TEST_F(RecoveryTest, TheNamedCopyIsTheSameSongToTheReaderAndTheMerge) {
  const std::string document = dir + "/songs/100% #1 @home.qvl";
  // Phrases stored with their full paths, so the merge finds them.
  state.settings.HomePath = dir + "/elsewhere";
  ASSERT_TRUE(KeepRecoveryCopy(state, 96, document));
  const std::string copy = Kept();
  std::string plain;
  SongText(plain, kSaveDocument, state.song, state.settings, 96, state.Reporter());

  testing::FakeSongMap grid2;
  CoreState reader;
  reader.settings = state.settings;
  reader.texts = state.texts;
  reader.views.songMap = &grid2;
  testing::FakeTempoSlider slider2;
  reader.views.tempoSlider = &slider2;
  int savedTempo = 0;
  LoadSong(copy, reader, savedTempo);
  EXPECT_EQ(reader.song.CellPath[1][2], gt);
  EXPECT_EQ(reader.song.SongTitle, "Take \"two\"");
  EXPECT_EQ(savedTempo, 96);
  EXPECT_EQ(KeptDocumentName(copy), document);

  const std::string a = dir + "/a.qvl", b = dir + "/b.qvl";
  WriteFile(a, copy);
  WriteFile(b, plain);
  for (const std::string& file : {a, b}) {
    int result = -1;
    std::string message;
    ASSERT_TRUE(libs.songWeld.SongWeld(file, result, message, state.Reporter(), "test"));
    EXPECT_EQ(result, 0) << message;
  }
  EXPECT_EQ(ReadFile(a).substr(0, 4), "MThd");
  EXPECT_EQ(ReadFile(a), ReadFile(b));
}

TEST_F(RecoveryTest, TheQuestionNamesTheSongAndSaysWhatNoDoes) {
  struct Case {
    bool japanese;
    const char* document;
    const char* question;
  } cases[] = {
      {false, "/home/ann/blues.qvl",
       "The song /home/ann/blues.qvl was not saved when Quavlet closed and has been kept. Open it?\n"
       "No discards the kept copy."},
      {false, "",
       "An untitled song was not saved when Quavlet closed and has been kept. Open it?\n"
       "No discards the kept copy."},
      {true, "/home/ann/blues.qvl",
       "ソング /home/ann/blues.qvl は保存されずに終了したため、保管してあります。開きますか？\n"
       "［いいえ］を選ぶと、保管したソングは削除されます。"},
      {true, "",
       "無題のソングが保存されずに終了したため、保管してあります。開きますか？\n"
       "［いいえ］を選ぶと、保管したソングは削除されます。"},
  };
  for (const Case& c : cases) {
    Texts texts;
    if (c.japanese) LoadJapaneseTexts(texts, NullCaptions(), NullMessageBar());
    else LoadEnglishTexts(texts, NullCaptions(), NullMessageBar());
    EXPECT_EQ(KeptSongQuestion(texts, c.document), c.question);
  }
}

}  // namespace
}  // namespace composer::core
