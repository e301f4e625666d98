#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/profile/internal/ini_document.h"

namespace fs = platform::fs;
namespace profile = platform::profile;
using profile::IniDocument;

namespace {

// Each test gets its own Windows directory and locale.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/profile_test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    windir_ = dir_ + "/windows";
    ::setenv("QUAVLET_WINDIR", windir_.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
  }
  void TearDown() override {
    // The recursive removal also takes whatever the test put under windir_, since that lies inside
    // dir_.
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
  // function that returns one. After a failed read the test goes on with whatever is in `out`.
  std::string Read(const std::string& path) {
    std::string out;
    EXPECT_TRUE(fs::ReadFile(path, out));
    return out;
  }
  // A failed ASSERT here returns from this helper alone; the calling test records the failure but
  // keeps running.
  void Write(const std::string& path, const std::string& data) {
    ASSERT_TRUE(fs::WriteFile(path, data));
  }
  std::string dir_;
  std::string windir_;
};

TEST_F(ProfileTest, DirectoriesFollowTheEnvironment) {
  EXPECT_EQ(profile::WindowsDirectory(), windir_);
  EXPECT_EQ(profile::SystemDirectory(), windir_ + "/system");
  EXPECT_EQ(profile::WinIniPath(), windir_ + "/win.ini");
  ::unsetenv("QUAVLET_WINDIR");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(profile::WindowsDirectory(), "/cfg/quavlet/windows");
  ::unsetenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(profile::WindowsDirectory(), "/home/someone/.config/quavlet/windows");
  // Only an absolute path counts, by the rule of every other XDG folder.
  for (const char* notAbsolute : {"cfg", "\\cfg", ""}) {
    ::setenv("XDG_CONFIG_HOME", notAbsolute, 1);
    EXPECT_EQ(profile::WindowsDirectory(), "/home/someone/.config/quavlet/windows") << notAbsolute;
    EXPECT_EQ(profile::WindowsDirectory(), fs::PathIn(fs::PathIn(fs::XdgConfigHome(), "quavlet"), "windows"));
  }
  ::setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(profile::WindowsDirectory(), "/cfg/quavlet/windows");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(profile::ProfilePath("setup.ini"), "/home/someone/.config/quavlet/windows/setup.ini");
  EXPECT_EQ(profile::ProfilePath("c:\\music\\a.ini"), "c:/music/a.ini");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

// The text mixes CR LF, LF and CR ends on purpose, and opens [Settings] twice with another section
// between, so one parse meets all three line ends and a section in two pieces.
TEST(IniDocumentTest, LookupRules) {
  IniDocument doc = IniDocument::Parse(
      "top=outside\r\n"
      "[Settings]\r\n"
      "  HomePath  =  /home/q  \r\n"
      "; Tempo=1\r\n"
      "quoted=\"  two words \"\r\n"
      "single='x'\r\n"
      "half=\"open\r\n"
      "empty=\r\n"
      "noequals\r\n"
      "[ other ]\n"
      "HomePath=wrong\n"
      "[settings]\r"
      "later=found\r");
  EXPECT_EQ(doc.Get("settings", "homepath"), "/home/q");
  // Blanks around an unquoted value are dropped, but a matching pair of quotes is removed after
  // that trimming and protects the blanks inside it.
  EXPECT_EQ(doc.Get("SETTINGS", "Quoted"), "  two words ");
  EXPECT_EQ(doc.Get("Settings", "single"), "x");
  // A quote without its partner is an ordinary character of the value.
  EXPECT_EQ(doc.Get("Settings", "half"), "\"open");
  // A key with nothing after '=' is present with an empty value, whereas a line without '=' is no
  // entry at all. Callers can tell the two apart by nullopt.
  EXPECT_EQ(doc.Get("Settings", "empty"), "");
  EXPECT_EQ(doc.Get("Settings", "Tempo"), std::nullopt);
  EXPECT_EQ(doc.Get("Settings", "noequals"), std::nullopt);
  // Entries above the first header belong to no section, so they must not leak into the one that
  // follows.
  EXPECT_EQ(doc.Get("Settings", "top"), std::nullopt);
  EXPECT_EQ(doc.Get("Other", "HomePath"), "wrong");
  EXPECT_EQ(doc.Get("Settings", "later"), "found");
  // A section that appears twice is listed once, in its first spelling and with the blanks inside
  // the brackets trimmed.
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Settings", "other"}));
  EXPECT_EQ(doc.KeyNames("settings"),
            (std::vector<std::string>{"HomePath", "quoted", "single", "half", "empty", "later"}));
}

TEST(IniDocumentTest, SetReplacesAppendsAndKeepsEverythingElse) {
  const std::string original =
      "; my settings\r\n"
      "[Settings]\r\n"
      "HomePath=/old\r\n"
      "; keep this\r\n"
      "\r\n"
      "[User]\r\n"
      "Name=Me\r\n";
  IniDocument doc = IniDocument::Parse(original);
  // Replacing a value keeps the key as the file spells it: HOMEPATH finds HomePath, and the line
  // becomes "HomePath=/new".
  ASSERT_TRUE(doc.Set("settings", "HOMEPATH", "/new"));
  // A new entry goes after the last line of its section that is not blank, so the empty line that
  // sets off [User] stays where it was.
  ASSERT_TRUE(doc.Set("Settings", "TPQN", "480"));
  // A section not yet there is added at the end, with an empty line before its header.
  ASSERT_TRUE(doc.Set("Sound", "SoundFont", "/sf.sf2"));
  EXPECT_EQ(doc.Serialize(),
            "; my settings\r\n"
            "[Settings]\r\n"
            "HomePath=/new\r\n"
            "; keep this\r\n"
            "TPQN=480\r\n"
            "\r\n"
            "[User]\r\n"
            "Name=Me\r\n"
            "\r\n"
            "[Sound]\r\n"
            "SoundFont=/sf.sf2\r\n");
}

TEST(IniDocumentTest, LinesEndAtCrLfLfOrCr) {
  using Lines = std::vector<std::string>;
  struct Case { std::string text; Lines lines; };
  for (const Case& c : {Case{"", {}}, Case{"a", {"a"}}, Case{"a\r\n", {"a"}}, Case{"a\n", {"a"}},
                        Case{"a\r", {"a"}}, Case{"\r\n", {""}}, Case{"\n\n", {"", ""}},
                        Case{"\r\r", {"", ""}}, Case{"\n\r", {"", ""}}, Case{"\r\n\n", {"", ""}},
                        Case{"\r\r\n", {"", ""}}, Case{"\na", {"", "a"}},
                        Case{"a\r\nb\nc\rd", {"a", "b", "c", "d"}}, Case{"a\n\r\nb", {"a", "", "b"}},
                        Case{"a\r\r\nb", {"a", "", "b"}}, Case{"[Settings]=x\r\n\r\n\n", {"[Settings]=x", "", ""}}}) {
    EXPECT_EQ(IniDocument::Parse(c.text).lines(), c.lines) << testing::PrintToString(c.text);
  }
}

// Which key a lookup finds: the first of its name, in file order, in a
// section of that name; headings need their "]", keys their "=".
TEST(IniDocumentTest, LookupFindsTheFirstKeyInASectionOfThatName) {
  struct Case {
    std::string text;
    std::map<std::string, std::string> found;  // "section/key" -> value; every other pair is missing
  };
  const Case cases[] = {
      {"k=top\r\n[S]\r\nk=1\r\n[T]\r\nk=2\r\n[s]\r\nk=3\r\nj=4\r\n",
       {{"S/k", "1"}, {"S/K", "1"}, {"S/j", "4"}, {"s/k", "1"}, {"s/K", "1"}, {"s/j", "4"}, {"T/k", "2"},
        {"T/K", "2"}}},
      {"  [ S ]  \n\tk = v \n[a\nk=x\n", {{"S/k", "v"}, {"S/K", "v"}, {"s/k", "v"}, {"s/K", "v"}}},
      {"[T]\n[b=c]\nk=t\n[S]\n[b=c\nk=s\n",
       {{"S/k", "s"}, {"S/K", "s"}, {"s/k", "s"}, {"s/K", "s"}, {"b=c/k", "t"}, {"b=c/K", "t"}}},
      {"[S]\rj=1\r[T]\rk=2\r[S]\rk=3",
       {{"S/k", "3"}, {"S/K", "3"}, {"S/j", "1"}, {"s/k", "3"}, {"s/K", "3"}, {"s/j", "1"}, {"T/k", "2"},
        {"T/K", "2"}}},
      {"k=0\n;[S]\nk=1\n[S\nk=2\n[S]x\nk=3\n", {{"S/k", "3"}, {"S/K", "3"}, {"s/k", "3"}, {"s/K", "3"}}},
      {"[T]\n  [S]\n  ;k=1\n  k  =  \"q\"  \n", {{"S/k", "q"}, {"S/K", "q"}, {"s/k", "q"}, {"s/K", "q"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const IniDocument doc = IniDocument::Parse(c.text);
    for (const char* section : {"S", "s", "T", "a", "b=c", "none"}) {
      for (const char* key : {"k", "K", "j", "x"}) {
        const auto it = c.found.find(std::string(section) + "/" + key);
        const std::optional<std::string> expected =
            it == c.found.end() ? std::nullopt : std::optional<std::string>(it->second);
        EXPECT_EQ(doc.Get(section, key), expected) << testing::PrintToString(c.text) << " " << section << "/" << key;
      }
    }
  }
}

TEST(IniDocumentTest, ByteOrderMarkIsKeptButNotRead) {
  IniDocument doc = IniDocument::Parse("\xEF\xBB\xBF[Settings]\nTPQN=96\n");
  // If the mark were taken as part of the first line, that line would not start with '[' and the
  // section would not be found.
  EXPECT_EQ(doc.Get("Settings", "TPQN"), "96");
  ASSERT_TRUE(doc.Set("Settings", "TPQN", "480"));
  EXPECT_EQ(doc.Serialize(), "\xEF\xBB\xBF[Settings]\r\nTPQN=480\r\n");
}

TEST(IniDocumentTest, RemoveKeyAndSection) {
  IniDocument doc = IniDocument::Parse("[a]\nx=1\ny=2\n[b]\nx=3\n[A]\nx=4\n");
  // Both pieces of the section are searched, so x=1 and x=4 go while [b] keeps its own x. The
  // header of the second piece stays even though nothing is left under it.
  doc.RemoveKey("A", "X");
  EXPECT_EQ(doc.Serialize(), "[a]\r\ny=2\r\n[b]\r\nx=3\r\n[A]\r\n");
  doc.RemoveSection("a");
  EXPECT_EQ(doc.Serialize(), "[b]\r\nx=3\r\n");

  // What is not there leaves every line, whether the document was just
  // read, just edited or just had lines dropped.
  for (int state = 0; state < 3; ++state) {
    IniDocument other = IniDocument::Parse("k=0\n[a]\nx=1\n[b]\nx=2\ny=3\n[a]\nz=4\n");
    if (state == 1) {
      ASSERT_TRUE(other.Set("c", "w", "5"));
    }
    if (state == 2) other.RemoveKey("c", "w");
    const std::string before = other.Serialize();
    other.RemoveKey("b", "z");
    other.RemoveKey("none", "x");
    // The k=0 line stands above the first header, so it is not a key of section a and must
    // survive.
    other.RemoveKey("a", "k");
    other.RemoveSection("none");
    EXPECT_EQ(other.Serialize(), before) << state;
    // A later section loses only its own lines.
    other.RemoveKey("B", "X");
    other.RemoveSection("A");
    EXPECT_EQ(other.Get("b", "y"), "3") << state;
    EXPECT_EQ(other.Get("a", "z"), std::nullopt) << state;
    // Removing section a takes both of its pieces, but the line above the first header belongs to
    // neither.
    EXPECT_EQ(other.lines()[0], "k=0") << state;
    EXPECT_EQ(other.KeyNames("b"), (std::vector<std::string>{"y"})) << state;
  }
}

TEST(IniDocumentTest, EditedLinesReadBackInEveryKindOfDocument) {
  // A document never read takes entries.
  IniDocument empty;
  ASSERT_TRUE(empty.Set("S", "k", "v"));
  EXPECT_EQ(empty.Get("s", "K"), "v");
  EXPECT_EQ(empty.Serialize(), "[S]\r\nk=v\r\n");
  // Lines replaced, added and dropped are the document's lines.
  IniDocument doc = IniDocument::Parse("[a]\r\nx=1\n[b]\ny=2");
  ASSERT_TRUE(doc.Set("a", "x", "22"));
  ASSERT_TRUE(doc.Set("a", "z", "3"));
  doc.RemoveKey("b", "y");
  EXPECT_EQ(doc.lines(), (std::vector<std::string>{"[a]", "x=22", "z=3", "[b]"}));
  EXPECT_EQ(doc.Get("A", "z"), "3");
  // Lookups and edits right after lines were dropped see the lines left.
  IniDocument dropped = IniDocument::Parse("[a]\nx=1\ny=2\n[b]\nx=3\n[A]\nx=4\n");
  dropped.RemoveKey("a", "x");
  EXPECT_EQ(dropped.Get("a", "x"), std::nullopt);
  EXPECT_EQ(dropped.Get("A", "y"), "2");
  // The section name asked for is trimmed and compared without regard to case, as the names in the
  // file are.
  EXPECT_EQ(dropped.Get(" B ", "X"), "3");
  dropped.RemoveSection("b");
  EXPECT_EQ(dropped.Get("b", "x"), std::nullopt);
  EXPECT_EQ(dropped.KeyNames("a"), (std::vector<std::string>{"y"}));
  EXPECT_EQ(dropped.SectionNames(), (std::vector<std::string>{"a"}));
  ASSERT_TRUE(dropped.Set("a", "x", "5"));
  // The new entry joins the first piece of the section, after y=2, and not the emptied [A] at the
  // end.
  EXPECT_EQ(dropped.Serialize(), "[a]\r\ny=2\r\nx=5\r\n[A]\r\n");
}

TEST(IniDocumentTest, RefusesPartsThatWouldBreakTheFile) {
  IniDocument doc = IniDocument::Parse("[a]\nx=1\n");
  struct Case { const char* section; const char* key; const char* value; };
  // Each part would read back as something else. A value with a line end would start a section of
  // its own, and key "k=v" with value 1 would be stored as "k=v=1", which reads as key k with
  // value "v=1". A key starting with ';' would turn into a comment.
  for (const Case& c : {Case{"a", "x", "1\r\n[b]"}, Case{"a", "k=v", "1"}, Case{"a]", "x", "1"},
                        Case{"", "x", "1"}, Case{"a", "", "1"}, Case{"a", ";x", "1"},
                        Case{"a\nb", "x", "1"}}) {
    EXPECT_FALSE(doc.Set(c.section, c.key, c.value)) << c.section << "/" << c.key;
  }
  // A refused Set leaves the lines as they were; the CR LF ends come from Serialize, which writes
  // them whatever the source used.
  EXPECT_EQ(doc.Serialize(), "[a]\r\nx=1\r\n");
}

TEST_F(ProfileTest, PrivateStringReadsWithDefaultsAndBufferSize) {
  std::string ini = dir_ + "/q.ini";
  Write(ini, "[S]\nk=abcdef\n");
  EXPECT_EQ(profile::GetPrivateProfileString("s", "K", "", 255, ini), "abcdef");
  // The size counts the terminating zero of a C buffer, so 4 leaves room for three characters, and
  // 0 must give an empty string instead of wrapping round.
  EXPECT_EQ(profile::GetPrivateProfileString("S", "k", "", 4, ini), "abc");
  EXPECT_EQ(profile::GetPrivateProfileString("S", "k", "", 0, ini), "");
  // Trailing blanks are dropped from the default as well, though not from a default that is never
  // used.
  EXPECT_EQ(profile::GetPrivateProfileString("S", "none", "dflt  ", 255, ini), "dflt");
  EXPECT_EQ(profile::GetPrivateProfileString("S", "k", "d", 255, dir_ + "/missing.ini"), "d");
  // Case-insensitive file names, either separator.
  EXPECT_EQ(profile::GetPrivateProfileString("S", "k", "", 255, dir_ + "\\Q.INI"), "abcdef");
}

TEST_F(ProfileTest, NumbersFollowTheWindowsRule) {
  struct Case { const char* value; int expected; };
  // Digits are read up to the first character that does not fit: "  17abc" gives 17 and "0X10g"
  // gives hexadecimal 10, which is 16. Numbers too large stop at the ends of the int range; the
  // lowest is written as a subtraction because 2147483648 does not fit an int.
  for (const Case& c : {Case{"42", 42}, Case{"  17abc", 17}, Case{"-5", -5}, Case{"+8", 8},
                        Case{"0x1F", 31}, Case{"0X10g", 16}, Case{"abc", 0}, Case{"\"12\"", 12},
                        Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
    std::string ini = dir_ + "/n.ini";
    Write(ini, std::string("[n]\nv=") + c.value + "\nempty=\n");
    EXPECT_EQ(profile::GetPrivateProfileInt("n", "v", 7, ini), c.expected) << c.value;
    EXPECT_EQ(profile::GetPrivateProfileInt("n", "missing", 7, ini), 7);
    // An empty value counts as missing and yields the default 7, while the text "abc" above is a
    // value and yields 0.
    EXPECT_EQ(profile::GetPrivateProfileInt("n", "empty", 7, ini), 7);
  }
}

TEST_F(ProfileTest, WriteCreatesMissingFileAndWindowsDirectory) {
  ASSERT_FALSE(fs::Exists(windir_));
  // Starts at a value that success does not give, so the check for 0 shows that a successful write
  // sets it.
  int error = -1;
  ASSERT_TRUE(profile::WriteProfileString("Extensions", "qvl", "/opt/q/quavlet1 ^.qvl", &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Read(windir_ + "/win.ini"), "[Extensions]\r\nqvl=/opt/q/quavlet1 ^.qvl\r\n");
  EXPECT_EQ(profile::GetProfileString("extensions", "QVL", "", 255), "/opt/q/quavlet1 ^.qvl");

  ASSERT_TRUE(profile::WritePrivateProfileString("mciseq.drv", "disablewarning", "true",
                                                 profile::WindowsDirectory() + "\\system.ini"));
  EXPECT_EQ(Read(windir_ + "/system.ini"), "[mciseq.drv]\r\ndisablewarning=true\r\n");
  // The system directory lies one level below the Windows directory and is likewise created by the
  // write.
  ASSERT_TRUE(profile::WritePrivateProfileString("drivers", "x", "y",
                                                 profile::SystemDirectory() + "/oemsetup.inf"));
  EXPECT_EQ(Read(windir_ + "/system/oemsetup.inf"), "[drivers]\r\nx=y\r\n");

  ASSERT_TRUE(profile::WritePrivateProfileString("a", "b", "c", dir_ + "/new.ini"));
  EXPECT_EQ(Read(dir_ + "/new.ini"), "[a]\r\nb=c\r\n");
}

TEST_F(ProfileTest, WriteKeepsCommentsAndOtherSections) {
  std::string ini = dir_ + "/keep.ini";
  Write(ini, "; top comment\n[Settings]\nHomePath=/a\n;note\n\n[User]\nName=Me\n");
  ASSERT_TRUE(profile::WritePrivateProfileString("SETTINGS", "homepath", "/b", ini));
  EXPECT_EQ(Read(ini), "; top comment\r\n[Settings]\r\nHomePath=/b\r\n;note\r\n\r\n[User]\r\nName=Me\r\n");
  // No value means remove the key; no key, as in the next call, means remove the whole section.
  // The section takes ";note" and the empty line with it, while the comment above its header
  // stays.
  ASSERT_TRUE(profile::WritePrivateProfileString("User", "Name", std::nullopt, ini));
  ASSERT_TRUE(profile::WritePrivateProfileString("Settings", std::nullopt, std::nullopt, ini));
  EXPECT_EQ(Read(ini), "; top comment\r\n[User]\r\n");
}

TEST_F(ProfileTest, SeveralEditsWriteTheBytesOfOneWritePerEdit) {
  using Edit = profile::ProfileEdit;
  // The edits mix replacing, adding and removing, and name one section in two spellings. An empty
  // value, as for Audio, is stored as an empty entry and differs from nullopt, which removes.
  const std::vector<Edit> edits = {
      {"Settings", "Window", "10 20 700 500"}, {"settings", "HOMEPATH", "/home/Ann Lee/#1@ 音楽"},
      {"Settings", "TPQN", "480"},           {"Sound", "Audio", ""},
      {"Old", std::nullopt, std::nullopt},   {"Settings", "Gone", std::nullopt},
      {"Settings", "SaveDatFlag", "1"},
  };
  for (const std::string& start : {
           std::string(),  // no file yet
           std::string("; kept comment\n[Settings]\nWindow=1 2 3 4\n\n[User]\nName=Me\n"),
           std::string("[settings]\r\nhomepath = /old \r\nGone=x\r\n[Old]\r\nA=1\r\n[Settings]\r\nTPQN=96"),
           std::string("\xEF\xBB\xBF[Sound]\rAudio=alsa\r[Other]\rKey=\"quoted\"\r"),
           std::string("no section at all\n=odd\n[Settings\nSaveDatFlag=0\n"),
           std::string("[Settings]\nWindow=10 20 700 500\nHomePath=/home/Ann Lee/#1@ 音楽\nTPQN=480\n"),
       }) {
    const std::string once = dir_ + "/once.ini", single = dir_ + "/single.ini";
    // Both files must start out alike: the previous round left them behind, and the empty start
    // stands for a file that does not exist.
    fs::RemoveFile(once);
    fs::RemoveFile(single);
    if (!start.empty()) {
      Write(once, start);
      Write(single, start);
    }
    int error = -1;
    ASSERT_TRUE(profile::WritePrivateProfileStrings(edits, once, &error)) << start;
    EXPECT_EQ(error, fs::kErrNone);
    for (const Edit& e : edits) {
      std::optional<std::string_view> key, value;
      if (e.key) key = *e.key;
      if (e.value) value = *e.value;
      ASSERT_TRUE(profile::WritePrivateProfileString(e.section, key, value, single));
    }
    // Compares the two files with each other and not with a fixed text, so the single write
    // defines the right result for each start.
    EXPECT_EQ(Read(once), Read(single)) << start;
  }
}

TEST_F(ProfileTest, SeveralEditsStopAtOneThatCannotBeStored) {
  const std::string ini = dir_ + "/stop.ini";
  Write(ini, "[a]\nb=1\n");
  int error = 0;
  EXPECT_FALSE(profile::WritePrivateProfileStrings({{"a", "b", "2"}, {"a", "c", "x\ny"}, {"a", "d", "4"}}, ini, &error));
  EXPECT_EQ(error, profile::kErrIllegalFunctionCall);
  // As single writes would have left it: the edit before is stored, the
  // ones from the bad one on are not.
  EXPECT_EQ(Read(ini), "[a]\r\nb=2\r\n");
  EXPECT_FALSE(profile::WritePrivateProfileStrings({{"a", "=", "1"}}, ini, &error));
  EXPECT_EQ(error, profile::kErrIllegalFunctionCall);
  // A missing directory is created for the Windows directory but not for an arbitrary path, where
  // the write fails instead.
  EXPECT_FALSE(profile::WritePrivateProfileStrings({{"a", "b", "3"}}, dir_ + "/nodir/x.ini", &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
}

TEST_F(ProfileTest, WriteFailuresCarryTheErrorNumber) {
  int error = 0;
  EXPECT_FALSE(profile::WritePrivateProfileString("a", "b", "c", dir_ + "/nodir/x.ini", &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_FALSE(profile::WritePrivateProfileString("a", "b", "x\ny", dir_ + "/x.ini", &error));
  EXPECT_EQ(error, profile::kErrIllegalFunctionCall);
  // The bad value is refused before anything reaches the disk, so no empty file is left behind.
  EXPECT_FALSE(fs::Exists(dir_ + "/x.ini"));
  // Root is not held back by permission bits, so the write would succeed there and the check is
  // left out.
  if (::geteuid() != 0) {
    std::string ro = dir_ + "/ro.ini";
    Write(ro, "[a]\nb=1\n");
    ::chmod(ro.c_str(), 0);
    EXPECT_FALSE(profile::WritePrivateProfileString("a", "b", "2", ro, &error));
    EXPECT_EQ(error, fs::kErrPermissionDenied);
  }
}

TEST_F(ProfileTest, BareNameLiesInTheWindowsDirectory) {
  ASSERT_TRUE(profile::WritePrivateProfileString("x", "y", "z", "setup.ini"));
  EXPECT_EQ(Read(windir_ + "/setup.ini"), "[x]\r\ny=z\r\n");
  // The lookup finds setup.ini by another case, and key and section names come back below as the
  // file spells them.
  EXPECT_EQ(profile::GetPrivateProfileString("x", "y", "", 255, "SETUP.INI"), "z");
  EXPECT_EQ(profile::GetPrivateProfileKeys("X", "setup.ini"), std::vector<std::string>{"y"});
  EXPECT_EQ(profile::GetPrivateProfileSections("setup.ini"), std::vector<std::string>{"x"});
}

TEST_F(ProfileTest, CountryComesFromWinIniThenTheLocale) {
  struct Case { const char* lcAll; const char* lang; const char* expected; };
  // LC_ALL outranks LANG. The C and POSIX locales give no answer, so the default stands; Japan
  // gives 81 whatever the case or suffix; the other locales tried here give 1, even de_DE.
  for (const Case& c : {Case{nullptr, nullptr, ""}, Case{nullptr, "C", ""},
                        Case{"POSIX", "ja_JP.UTF-8", ""}, Case{nullptr, "C.UTF-8", ""},
                        Case{nullptr, "ja_JP.UTF-8", "81"}, Case{"ja_JP", nullptr, "81"},
                        Case{nullptr, "ja_jp.eucJP@x", "81"}, Case{nullptr, "en_US.UTF-8", "1"},
                        Case{"de_DE@euro", "ja_JP", "1"}, Case{nullptr, "en", "1"}}) {
    // Both variables are set or cleared for each case, so nothing carries over from the case
    // before.
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1); else ::unsetenv("LC_ALL");
    if (c.lang) ::setenv("LANG", c.lang, 1); else ::unsetenv("LANG");
    EXPECT_EQ(profile::GetProfileString("intl", "iCountry", "", 255), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(profile::GetProfileInt("INTL", "icountry", 0), 81);
  // Only the country entry has a locale answer.
  EXPECT_EQ(profile::GetProfileString("intl", "sLanguage", "", 255), "");
  // An entry in WIN.INI wins over the locale.
  ASSERT_TRUE(profile::WriteProfileString("intl", "iCountry", "1"));
  // LANG still names ja_JP, which alone would give 81, so 1 can only come from the file.
  EXPECT_EQ(profile::GetProfileString("intl", "iCountry", "", 255), "1");
  EXPECT_EQ(profile::GetProfileInt("intl", "iCountry", 0), 1);
}

}  // namespace
