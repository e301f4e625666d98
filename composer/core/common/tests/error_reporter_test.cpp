#include "composer/core/common/error_reporter.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "composer/core/core_state.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"

namespace composer::core {
namespace {

using testing::RecordingCaptions;
using testing::RecordingMessageBar;
using testing::RecordingPrompter;

class FixedMciTexts : public MciErrorSource {
 public:
  std::string MciErrorString(int number) const override {
    if (number == 263) return std::string("The specified device is not open or is not recognized.\0junk", 60);
    if (number == 300) return std::string(400, 'x');
    return {};
  }
};

Texts LoadedTexts(int country) {
  Texts t;
  t.CountryCode = country;
  RecordingCaptions menu;
  RecordingMessageBar bar;
  LoadTexts(t, menu, bar);
  return t;
}

TEST(ErrorReporterTest, MessageAndTitle) {
  Texts english = LoadedTexts(1);
  RecordingPrompter prompter;
  ErrorReporter reporter(english, prompter);
  reporter.ReportError(53, "(/data/gtfunky.mid)", "GetProgChange1");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "This file is not found.\n(/data/gtfunky.mid) (53)");
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:GetProgChange1");
  EXPECT_EQ(prompter.shown[0].style, 48);
}

TEST(ErrorReporterTest, SentenceByNumber) {
  Texts english = LoadedTexts(1);
  Texts japanese = LoadedTexts(81);
  RecordingPrompter prompter;
  FixedMciTexts mci;
  ErrorReporter en(english, prompter, mci);
  ErrorReporter ja(japanese, prompter, mci);
  ErrorReporter noMci(english, prompter);
  struct Case { int number; const char* english; const char* japanese; };
  for (const Case& c : {Case{0, "", ""}, Case{7, "Memory is not sufficient.", "メモリが足りません。"},
                        Case{61, "Free space in disk is not sufficient.", "ディスクの空き容量が足りません。"},
                        Case{76, "Path was not found.", "パスが見つかりません。"},
                        Case{51, "Internal error has occurred.", "予期せぬエラーが発生しました。"},
                        Case{6, "Overflow", "Overflow"},
                        Case{58, "File already exists", "File already exists"},
                        Case{263, "The specified device is not open or is not recognized.",
                             "The specified device is not open or is not recognized."},
                        Case{257, "", ""}, Case{343, "", ""},
                        Case{344, "Must specify index for object array", "Must specify index for object array"},
                        Case{9999, "User-defined error", "User-defined error"}}) {
    EXPECT_EQ(en.Sentence(c.number), c.english) << c.number;
    EXPECT_EQ(ja.Sentence(c.number), c.japanese) << c.number;
  }
  EXPECT_EQ(en.Sentence(300).size(), 254u);
  EXPECT_EQ(noMci.Sentence(263), "");
  EXPECT_EQ(en.MessageText(0, "detail"), "\ndetail (0)");
  EXPECT_EQ(en.MessageText(-100, "x"), "User-defined error\nx (-100)");
}

TEST(ErrorReporterTest, CoreStateReporterFollowsTheViewsAndMciTexts) {
  CoreState state;
  state.texts = LoadedTexts(81);
  RecordingPrompter prompter;
  state.views.prompter = &prompter;
  FixedMciTexts mci;
  state.mci = &mci;
  state.Reporter().ReportError(70, "(/x.qvl)", "SaveSong");
  state.Reporter().ReportError(263, "open", "PlaySong");
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].text, "ファイルに書き込みができません。\n(/x.qvl) (70)");
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SaveSong");
  EXPECT_EQ(prompter.shown[1].text, "The specified device is not open or is not recognized.\nopen (263)");
}

TEST(ErrorReporterTest, ErrorNumberOfTrappedFailures) {
  EXPECT_EQ(ErrorNumberOf(platform::fs::Error(61, "disk")), 61);
  EXPECT_EQ(ErrorNumberOf(std::bad_alloc()), 7);
  EXPECT_EQ(ErrorNumberOf(std::runtime_error("x")), 51);
  int number = 0;
  try {
    platform::fs::ReadFileOrThrow("/nonexistent-dir-for-test/file.mid");
  } catch (const std::exception& e) {
    number = ErrorNumberOf(e);
  }
  EXPECT_EQ(number, 76);
}

}  // namespace
}  // namespace composer::core
