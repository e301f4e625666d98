/*
 * Checks the text side of progman, from the bracketed command syntax down to Exec lines, mostly
 * through tables of input and expected result. Writers are tested against their readers: what
 * QuotePath or ExecLine produces has to come back unchanged from SplitCommandLine, ParseCommands
 * or SplitExec. The launcher looks for files on disk, so its tests use a fixture that builds a
 * small tree in a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/progman/association.h"
#include "platform/progman/command.h"
#include "platform/progman/desktop.h"
#include "platform/progman/launcher.h"

using namespace progman;

namespace {

// Blanks around an argument go and blanks inside it stay, so "( a b , T ,, 3 )" gives "a b", "T",
// "" and "3". Quotes around a whole argument are removed, while quotes that cover only part of it
// are kept for the later split into words. Balanced parentheses need no quotes, as in "Read Me
// (English)".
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
      // A command line quoting its path keeps the quotes; a comma or a
      // ')' in them ends nothing.
      {"[AddItem(WinHelp.exe \"/h/My Songs, (new)/Q.HLP\",Help,WinHelp.exe \"/h/a,b/Q.HLP\",0)]",
       {{"AddItem",
         {"WinHelp.exe \"/h/My Songs, (new)/Q.HLP\"", "Help", "WinHelp.exe \"/h/a,b/Q.HLP\"", "0"}}}},
      {"[AddItem(\"/h/My Songs/quavlet1\",Quavlet,\"/h/My Songs/./quavlet1\",0)]",
       {{"AddItem", {"/h/My Songs/quavlet1", "Quavlet", "/h/My Songs/./quavlet1", "0"}}}},
      {"[AddItem(x \"a)]\" y)]", {{"AddItem", {"x \"a)]\" y"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = ParseCommands(c.text);
    ASSERT_TRUE(got);
    // The loop below indexes the parsed commands by the expected count, so a shorter result has to
    // stop the test here.
    ASSERT_EQ(got->size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ((*got)[i].name, c.want[i].name);
      EXPECT_EQ((*got)[i].args, c.want[i].args);
    }
  }
}

// One bad spot refuses the whole text: "[AddItem(a)] [" starts with a good command and still
// yields nothing. The other texts lack a bracket, a parenthesis or a name, leave a quote open, put
// a blank in the name, hold a line feed, or go on after a closing quote or bracket.
TEST(ParseCommands, RefusesWhatDoesNotParse) {
  for (const char* text : {"", "   ", "CreateGroup(x)", "[CreateGroup(x)", "[CreateGroup(x]",
                           "[(x)]", "[Create Group(x)]", "[CreateGroup(\"x)]", "[CreateGroup(x)]junk",
                           "[CreateGroup(\"x\"y)]", "[CreateGroup(a\nb)]", "[AddItem(a)] [", "]",
                           "[AddItem(WinHelp.exe \"/h/Q.HLP)]"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseCommands(text));
  }
  // Well formed, but five characters of syntax on top of kMaxCommandText put it over the limit.
  EXPECT_FALSE(ParseCommands("[A(" + std::string(kMaxCommandText, 'x') + ")]"));
}

TEST(SplitCommandLine, BlanksSeparateQuotesGroupBackslashesStay) {
  EXPECT_EQ(SplitCommandLine("  a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
  // A backslash escapes nothing, or Windows paths would lose theirs. Quotes may begin in the
  // middle of a word: z"w v" joins to the one word "zw v".
  EXPECT_EQ(SplitCommandLine("C:\\Q\\A.EXE \"x y\" z\"w v\""),
            (std::vector<std::string>{"C:\\Q\\A.EXE", "x y", "zw v"}));
  // A pair of quotes with nothing between them is one empty word, not no word; callers that need a
  // program have to check for it.
  EXPECT_EQ(SplitCommandLine("\"\""), (std::vector<std::string>{""}));
}

TEST(QuotePath, QuotesWhatWouldSplitThePath) {
  struct Case {
    const char* path;
    const char* quoted;
  } cases[] = {
      {"/opt/quavlet/quavlet1", "/opt/quavlet/quavlet1"},
      {"/home/u/#音楽@Q's;&/x", "/home/u/#音楽@Q's;&/x"},
      {"/home/u/My Songs/x", "\"/home/u/My Songs/x\""},
      {"/a\tb", "\"/a\tb\""},
      {"/a,b", "\"/a,b\""},
      {"/p (x86)", "\"/p (x86)\""},
      {"/p(1", "\"/p(1\""},
      {"/p]", "\"/p]\""},
      {"/say \"hi\"", "/say \"hi\""},  // cannot be quoted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(QuotePath(c.path), c.quoted);
    // QuotePath returns a path with a quote in it unchanged, so such a path cannot be expected to
    // survive the two readers below.
    if (std::string_view(c.path).find('"') != std::string_view::npos) continue;
    // The quoted path has to hold as a word of a command line and, next, as an argument of
    // AddItem. Without its quotes "/a,b" would pass the first check and become two arguments in
    // the second.
    EXPECT_EQ(SplitCommandLine(QuotePath(c.path)), std::vector<std::string>{c.path});
    auto commands = ParseCommands("[AddItem(" + QuotePath(c.path) + ",T)]");
    ASSERT_TRUE(commands);
    EXPECT_EQ((*commands)[0].args[0], c.path);
  }
}

TEST(Association, WrittenAndReadWithQuotedPaths) {
  EXPECT_EQ(AssociationText("/opt/q/quavlet1", "qvl"), "/opt/q/quavlet1 ^.qvl");
  EXPECT_EQ(AssociationText("/home/u/My Songs/Quavlet Inst/quavlet1", "QVL"),
            "\"/home/u/My Songs/Quavlet Inst/quavlet1\" ^.QVL");
  struct Case {
    std::string text;
    std::string program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"/opt/q/quavlet1 ^.qvl", "/opt/q/quavlet1", {"^.qvl"}},
      {"\"/home/u/My Songs/q (1),x/quavlet1\" ^.qvl", "/home/u/My Songs/q (1),x/quavlet1", {"^.qvl"}},
      {"  C:\\Q\\QUAVLET1.EXE   ^.QVL ", "C:\\Q\\QUAVLET1.EXE", {"^.QVL"}},
      {"notepad", "notepad", {}},
      // Unquoted with a blank in a path that does not exist: words.
      {"/no such/prog ^.qvl", "/no", {"such/prog", "^.qvl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = ReadAssociation(c.text);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->program, c.program);
    EXPECT_EQ(a->arguments, c.arguments);
  }
  // The last text does have words, but the first of them, the program, is empty.
  for (const char* text : {"", "   ", "\"\" ^.qvl"}) EXPECT_FALSE(ReadAssociation(text)) << text;
}

TEST(Exec, QuotingReadsBackAndInjectsNothing) {
  for (std::string arg : {"plain", "/opt/q/quavlet1", "with space", "$(rm -rf ~)", "`id`",
                          "a\"b", "back\\slash", "100%", "%f", "semi;colon", "it's", "",
                          "~user", "a|b>c", "音楽"}) {
    SCOPED_TRACE(arg);
    std::vector<std::string> argv{"/bin/prog", arg};
    // Two layers are written and undone in reverse order: Exec quoting for each argument, then the
    // escaping of the whole value in the file. A backslash in an argument passes through both.
    std::string exec = ExecLine(argv);
    // As written to the file and read back by a launcher.
    auto back = SplitExec(UnescapeValue(EscapeValue(exec)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, argv);
  }
  EXPECT_EQ(QuoteExecArgument("/opt/q/quavlet1"), "/opt/q/quavlet1");
  EXPECT_EQ(QuoteExecArgument("a b$"), "\"a b\\$\"");
  // A percent sign starts a field code in an Exec line, so a literal one is doubled.
  EXPECT_EQ(QuoteExecArgument("50%"), "50%%");
  // These would need something filled in or closed: a field code, a variable, an open quote.
  // SplitExec refuses the line instead of returning words that are not literal.
  EXPECT_FALSE(SplitExec("prog %f"));
  EXPECT_FALSE(SplitExec("prog $HOME"));
  EXPECT_FALSE(SplitExec("prog \"open"));
}

TEST(DesktopEntry, ReadsOnlyTheEntryGroupWithEscapes) {
  // The mix covers a group before and after the wanted one, a CRLF line end, blanks around '=', a
  // line without '=' and a line with an empty key.
  auto keys = ReadDesktopEntry(
      "# comment\n[Other]\nName=no\n[Desktop Entry]\r\nName = \\sTwo\\nLines\\\\\nbad line\n"
      "=nokey\nExec=x\n[Desktop Action a]\nExec=y\n");
  EXPECT_EQ(keys["Name"], " Two\nLines\\");
  EXPECT_EQ(keys["Exec"], "x");
  // Looking up a missing key with [] would add it, but both keys were just found with values, so a
  // count of 2 means nothing else was read.
  EXPECT_EQ(keys.size(), 2u);
  // The leading blank becomes \s because blanks after '=' are dropped on reading.
  EXPECT_EQ(EscapeValue(" a\tb\\"), "\\sa\\tb\\\\");
}

// Gives each test its own directory of small files. Their names are lower case for the most part,
// so the upper-case Windows spellings in the tests match only when case is ignored.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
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

// TOOL.EXE keeps its extension because tool.exe itself exists; only when that lookup fails is the
// name tried without it, as for QUAVLET1.EXE. The working directory follows the program, or for
// help the help file if one is given. "xterm" has no directory, so that field stays empty. The
// readme.hlp under My Music does not exist, and its path is passed on all the same.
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
      {dir_ + "/My Music/Bin/PLAYER.EXE", {dir_ + "/My Music/Bin/player"}, dir_ + "/My Music/Bin", false},
      {"WinHelp.exe " + dir_ + "\\README.HLP", {viewer, dir_ + "/readme.hlp"}, dir_, true},
      // Quoted paths, as the installer writes them.
      {"\"" + dir_ + "/My Music/Bin/PLAYER\" -x", {dir_ + "/My Music/Bin/player", "-x"},
       dir_ + "/My Music/Bin", false},
      {"WinHelp.exe \"" + dir_ + "/My Music/readme.hlp\"", {viewer, dir_ + "/My Music/readme.hlp"},
       dir_ + "/My Music", true},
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
  // A line of blanks has no first word, hence no launch.
  EXPECT_FALSE(MakeLaunch("   ", viewer));
}

TEST_F(LaunchTest, IconsArePicturesThatExist) {
  // The Windows program name finds the program here, and its picture beside it.
  EXPECT_EQ(IconFor(dir_ + "\\QUAVLET1.EXE"), dir_ + "/quavlet1.svg");
  // Neither OTHER.EXE nor OTHER exists, so no picture is looked for.
  EXPECT_EQ(IconFor(dir_ + "\\OTHER.EXE"), "");
  // The picture's path is built from the path as given, so the "/./" stays in it.
  EXPECT_EQ(IconFor(dir_ + "/./quavlet1"), dir_ + "/./quavlet1.svg");
  EXPECT_EQ(IconFor(dir_ + "/QUAVLET1.SVG"), dir_ + "/quavlet1.svg");
  // The help file exists but is no picture, and there is no readme.svg or readme.png beside it.
  EXPECT_EQ(IconFor("WinHelp.exe " + dir_ + "/./readme.hlp"), "");
  EXPECT_EQ(IconFor(dir_ + "/missing.png"), "");
  // A quoted path is read without its quotes, also behind the help engine.
  EXPECT_EQ(IconFor("\"" + dir_ + "/QUAVLET1.EXE\""), dir_ + "/quavlet1.svg");
  EXPECT_EQ(IconFor("WinHelp.exe \"" + dir_ + "/quavlet1.svg\""), dir_ + "/quavlet1.svg");
  EXPECT_EQ(IconFor(""), "");
}

// What an older installer wrote, the program path unquoted with a blank.
TEST_F(LaunchTest, UnquotedAssociationOfAnExistingProgram) {
  // Split at its first blank, the program would end at "/My". The longer path names an existing
  // file, and that makes it one word; "/no such/prog" above shows the split when no file is there.
  auto a = ReadAssociation(dir_ + "/My Music/Bin/player ^.qvl");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->program, dir_ + "/My Music/Bin/player");
  EXPECT_EQ(a->arguments, std::vector<std::string>{"^.qvl"});
}

}  // namespace
