#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/progman/desktop.h"
#include "platform/progman/launcher.h"

using namespace progman;

namespace {

TEST(ParseCommands, ReadsCommandsAndArguments) {
  struct Case {
    const char* text;
    std::vector<Command> want;
  } cases[] = {
      {"[CreateGroup(Music Tools)]", {{"CreateGroup", {"Music Tools"}}}},
      {"[CreateGroup(Music Tools,MUSIC.GRP)]", {{"CreateGroup", {"Music Tools", "MUSIC.GRP"}}}},
      {"  [ AddItem( a b , T ,, 3 ) ] [ShowGroup]",
       {{"AddItem", {"a b", "T", "", "3"}}, {"ShowGroup", {}}}},
      {"[AddItem(\"x, y\",\"T (1)\")]", {{"AddItem", {"x, y", "T (1)"}}}},
      {"[AddItem(/p/a (x86)/b,Read Me (English))]",
       {{"AddItem", {"/p/a (x86)/b", "Read Me (English)"}}}},
      {"[AddItem(WinHelp.exe /q/README.HLP,Lies mich,WinHelp.exe /q/./README.HLP,0)]",
       {{"AddItem", {"WinHelp.exe /q/README.HLP", "Lies mich", "WinHelp.exe /q/./README.HLP", "0"}}}},
      {"[CreateGroup(音楽)]", {{"CreateGroup", {"音楽"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = ParseCommands(c.text);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ((*got)[i].name, c.want[i].name);
      EXPECT_EQ((*got)[i].args, c.want[i].args);
    }
  }
}

TEST(ParseCommands, RefusesWhatDoesNotParse) {
  for (const char* text : {"", "   ", "CreateGroup(x)", "[CreateGroup(x)", "[CreateGroup(x]",
                           "[(x)]", "[Create Group(x)]", "[CreateGroup(\"x)]", "[CreateGroup(x)]junk",
                           "[CreateGroup(\"x\"y)]", "[CreateGroup(a\nb)]", "[AddItem(a)] [", "]"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseCommands(text));
  }
  EXPECT_FALSE(ParseCommands("[A(" + std::string(kMaxCommandText, 'x') + ")]"));
}

TEST(SplitCommandLine, BlanksSeparateQuotesGroupBackslashesStay) {
  EXPECT_EQ(SplitCommandLine("  a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitCommandLine("C:\\Q\\A.EXE \"x y\" z\"w v\""),
            (std::vector<std::string>{"C:\\Q\\A.EXE", "x y", "zw v"}));
  EXPECT_EQ(SplitCommandLine("\"\""), (std::vector<std::string>{""}));
}

TEST(Exec, QuotingReadsBackAndInjectsNothing) {
  for (std::string arg : {"plain", "/opt/q/quavlet1", "with space", "$(rm -rf ~)", "`id`",
                          "a\"b", "back\\slash", "100%", "%f", "semi;colon", "it's", "",
                          "~user", "a|b>c", "音楽"}) {
    SCOPED_TRACE(arg);
    std::vector<std::string> argv{"/bin/prog", arg};
    std::string exec = ExecLine(argv);
    // As written to the file and read back by a launcher.
    auto back = SplitExec(UnescapeValue(EscapeValue(exec)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, argv);
  }
  EXPECT_EQ(QuoteExecArgument("/opt/q/quavlet1"), "/opt/q/quavlet1");
  EXPECT_EQ(QuoteExecArgument("a b$"), "\"a b\\$\"");
  EXPECT_EQ(QuoteExecArgument("50%"), "50%%");
  EXPECT_FALSE(SplitExec("prog %f"));
  EXPECT_FALSE(SplitExec("prog $HOME"));
  EXPECT_FALSE(SplitExec("prog \"open"));
}

TEST(DesktopEntry, ReadsOnlyTheEntryGroupWithEscapes) {
  auto keys = ReadDesktopEntry(
      "# comment\n[Other]\nName=no\n[Desktop Entry]\r\nName = \\sTwo\\nLines\\\\\nbad line\n"
      "=nokey\nExec=x\n[Desktop Action a]\nExec=y\n");
  EXPECT_EQ(keys["Name"], " Two\nLines\\");
  EXPECT_EQ(keys["Exec"], "x");
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(EscapeValue(" a\tb\\"), "\\sa\\tb\\\\");
}

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/launch.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/My Music/Bin");
    for (const char* f : {"quavlet1", "readme.hlp", "My Music/Bin/player", "quavlet1.svg",
                          "tool.exe"})
      ASSERT_TRUE(platform::fs::WriteFile(dir_ + "/" + f, "x"));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(LaunchTest, ResolvesProgramsAndHelpFiles) {
  const std::string viewer = "/opt/quavlet/winhelp";
  struct Case {
    std::string line;
    std::vector<std::string> argv;
    std::string workingDirectory;
    bool help;
  } cases[] = {
      // Windows names resolved ignoring case, ".EXE" dropped for the program beside it.
      {dir_ + "\\QUAVLET1.EXE", {dir_ + "/quavlet1"}, dir_, false},
      {dir_ + "/TOOL.EXE -x " + dir_ + "\\README.HLP", {dir_ + "/tool.exe", "-x", dir_ + "/readme.hlp"},
       dir_, false},
      // A directory with a blank in it, joined without quotes.
      {dir_ + "\\My Music\\BIN\\PLAYER", {dir_ + "/My Music/Bin/player"}, dir_ + "/My Music/Bin", false},
      {"WinHelp.exe " + dir_ + "\\README.HLP", {viewer, dir_ + "/readme.hlp"}, dir_, true},
      {"winhelp", {viewer}, "/opt/quavlet", true},
      {"xterm -e top", {"xterm", "-e", "top"}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto launch = MakeLaunch(c.line, viewer);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->argv, c.argv);
    EXPECT_EQ(launch->workingDirectory, c.workingDirectory);
    EXPECT_EQ(launch->help, c.help);
  }
  EXPECT_FALSE(MakeLaunch("   ", viewer));
}

TEST_F(LaunchTest, IconsArePicturesThatExist) {
  // The Windows program name finds the program here, and its picture beside it.
  EXPECT_EQ(IconFor(dir_ + "\\QUAVLET1.EXE"), dir_ + "/quavlet1.svg");
  EXPECT_EQ(IconFor(dir_ + "\\OTHER.EXE"), "");
  EXPECT_EQ(IconFor(dir_ + "/./quavlet1"), dir_ + "/./quavlet1.svg");
  EXPECT_EQ(IconFor(dir_ + "/QUAVLET1.SVG"), dir_ + "/quavlet1.svg");
  EXPECT_EQ(IconFor("WinHelp.exe " + dir_ + "/./readme.hlp"), "");
  EXPECT_EQ(IconFor(dir_ + "/missing.png"), "");
  EXPECT_EQ(IconFor(""), "");
}

}  // namespace
