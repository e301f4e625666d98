#include "setup/script/setup_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/text/ascii.h"

namespace setup {
namespace {

// The Windows directory has no drive letter here, so a drive in "DefDir" is replaced by homeDir
// unless a test passes its own environment.
const ScriptEnvironment kEnv{"/win", "/win/system", "/home/u"};

// Checks the result with EXPECT rather than ASSERT, so the script comes back even after an
// unexpected result and the caller's own checks still run. Tests of rejected scripts pass
// kReadIllegalFormat and then look at rejectedLine in the returned copy.
SetupScript Parse(const std::string& text, int expected = kReadOk,
                  const ScriptEnvironment& env = kEnv) {
  SetupScript s;
  EXPECT_EQ(ParseSetupScript(text, env, s), expected) << text << "\nrejected: " << s.rejectedLine;
  return s;
}

// A script with one disk and one directory that file lines can use.
std::string WithBasics(const std::string& body) {
  // The body comes after disk 1 and directory 0 and directly before "[End]", so it must end with a
  // line end; otherwise "[End]" would become part of its last line. The body may open "[Dirs]" or
  // "[Disks]" again, since repeated sections append.
  return "[Disks]\n1=Disk 1\n[Dirs]\n0=.\n" + body + "[End]\n";
}

TEST(ScriptNumber, ReadsFromTheStartAndWraps) {
  // Values wrap to 16 bits signed: 65536 becomes 0, 32768 becomes -32768 and 65535 becomes -1.
  // Reading stops at the first character that is no digit, so "12ab" gives 12, while a leading
  // blank or a second '-' leaves no digits and gives 0.
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"12", 12},    {"12ab", 12},      {"-5", -5},     {"abc", 0},   {"-", 0},
               {" 5", 0},     {"65536", 0},      {"32768", -32768}, {"65535", -1}, {"", 0},
               {"--5", 0},    {"007", 7}};
  for (const Case& c : cases) EXPECT_EQ(ParseScriptNumber(c.text), c.value) << c.text;
}

TEST(ScriptReader, DefDirTakesTheDriveOfTheWindowsDirectory) {
  ScriptEnvironment onD{"D:\\WINDOWS", "D:\\WINDOWS\\SYSTEM", "/home/u"};
  // Only the drive changes: "C:" gives way to the "D:" of the Windows directory and the rest of
  // the path keeps its backslashes.
  EXPECT_EQ(Parse("[Application]\r\nDefDir=C:\\MUSIC\r\n[End]\r\n", kReadOk, onD).defDir,
            "D:\\MUSIC");
  // Here the Windows directory has no drive: the drive stands for home.
  EXPECT_EQ(Parse("[Application]\nDefDir=C:\\MUSIC\\TOOLS\n[End]\n").defDir,
            "/home/u/MUSIC/TOOLS");
  // With nothing behind the drive, the result is the bare home directory without a trailing
  // separator.
  EXPECT_EQ(Parse("[Application]\nDefDir=C:\\\n[End]\n").defDir, "/home/u");
  // A path without a drive has nothing to replace and is taken as written.
  EXPECT_EQ(Parse("[Application]\nDefDir=/opt/quavlet\n[End]\n").defDir, "/opt/quavlet");
}

TEST(ScriptReader, SettingsReadAsNumbersAndFlags) {
  // spaceNeeded is unsigned, so -1 reads as 65535 and 70000 as 70000 - 65536 = 4464, while
  // totalFilesCount is signed and keeps -3. Blanks behind '=' are not skipped for these keys: "
  // 800" reads as 0 and " TRUE" as off, though a blank after "TRUE" does no harm.
  struct Case {
    const char* line;
    int spaceNeeded;
    int totalFilesCount;
    int patchProfile;
  } cases[] = {
      {"SpaceNeeded=800", 800, 0, 0},     {"SpaceNeeded= 800", 0, 0, 0},
      {"SpaceNeeded=800KB", 800, 0, 0},   {"SpaceNeeded=-1", 65535, 0, 0},
      {"spaceneeded=70000", 4464, 0, 0},  {"TotalFilesCount=-3", 0, -3, 0},
      {"PatchProfile=true", 0, 0, 1},     {"PatchProfile=TRUE ", 0, 0, 1},
      {"PatchProfile=yes", 0, 0, 0},      {"PatchProfile= TRUE", 0, 0, 0},
      {"SpaceNeeded =800", 0, 0, 0},  // the key is "SpaceNeeded ", unknown
  };
  for (const Case& c : cases) {
    SetupScript s = Parse(std::string("[Application]\n") + c.line + "\n[End]\n");
    std::string text;
    // Asking through queries 6 to 8 also checks the widening to 32 bits: 65535 must come back
    // positive, not as -1.
    EXPECT_EQ(QueryScript(s, 6, 0, text), c.spaceNeeded) << c.line;
    EXPECT_EQ(QueryScript(s, 7, 0, text), c.totalFilesCount) << c.line;
    EXPECT_EQ(QueryScript(s, 8, 0, text), c.patchProfile) << c.line;
  }
}

TEST(ScriptReader, GroupIsCutAtItsFirstCommaAndTrimmed) {
  // Only the first comma separates, so the title keeps the later one; the blank in front of
  // "Music" is trimmed.
  SetupScript s = Parse("[Application]\nDefPMGroup=MUSIC.GRP, Music Tools, More\n[End]\n");
  EXPECT_EQ(s.groupFile, "MUSIC.GRP");
  EXPECT_EQ(s.groupTitle, "Music Tools, More");
}

TEST(ScriptReader, RepeatedSectionsAppendAndLookupsFindTheLaterNumber) {
  // The second header is in lower case and still continues the same table, so the entries are
  // FIRST (1), SECOND (1) and OTHER (2), in that order.
  SetupScript s = Parse(
      "[Dirs]\n1=FIRST\n[Disks]\n1=Disk 1\n[dirs]\n1=SECOND\n2=OTHER\n[Files]\nA, A.TXT, 1, 1\n"
      "[End]\n");
  ASSERT_EQ(s.dirs.size(), 3u);
  EXPECT_EQ(s.dirs[0].subdir, "FIRST");
  EXPECT_EQ(s.dirs[1].subdir, "SECOND");
  // The result is a position, not a number: number 1 is held by positions 0 and 1, and the search
  // from the end meets position 1 first.
  EXPECT_EQ(FindDir(s, 1), 1);
  EXPECT_EQ(FindDir(s, 2), 2);
  EXPECT_EQ(FindDir(s, 3), -1);
  std::string text;
  // The file names directory number 1, so the query gives position 1 and the text of the later
  // entry.
  EXPECT_EQ(QueryScript(s, 19, 0, text), 1);
  EXPECT_EQ(text, "SECOND");
}

TEST(ScriptReader, CommentsBlanksAndLinesBeforeTheFirstHeaderAreSkipped) {
  SetupScript s = Parse(
      "SetupAppName=Before\n  ; a comment\n[APPLICATION]\n\t;SetupAppName=Commented\n"
      "   \nSetupAppName=Quavlet\n  ; word\n[End]\n");
  EXPECT_EQ(s.setupAppName, "Quavlet");
}

TEST(ScriptReader, DiskKeysAreNumbersAndValuesKeepTheirBlanks) {
  // The key "1 " still reads as 1, because the number ends at the blank, and "x" reads as 0
  // without being rejected. The label is everything behind '=', so " Disk 2" keeps its leading
  // blank.
  SetupScript s = Parse("[Disks]\n1 =Disk 1\n2= Disk 2\nx=Third\n[End]\n");
  ASSERT_EQ(s.disks.size(), 3u);
  EXPECT_EQ(s.disks[0].number, 1);
  EXPECT_EQ(s.disks[0].label, "Disk 1");
  EXPECT_EQ(s.disks[1].label, " Disk 2");
  EXPECT_EQ(s.disks[2].number, 0);
}

TEST(ScriptReader, UnknownHeaderEndsTheParseSilently) {
  // The result is still kReadOk, so a caller can't tell from it that "[Files]" was never reached;
  // what was read before the unknown header stays in the record.
  SetupScript s = Parse(
      "[Disks]\n1=Disk 1\n[Dirs]\n0=.\n[Options]\n[Files]\nA, A.TXT, 0, 1\n[End]\n");
  EXPECT_EQ(s.dirs.size(), 1u);
  EXPECT_TRUE(s.files.empty());
  // A header followed by a comment is not the header.
  EXPECT_TRUE(Parse("[Dirs] ; dirs\n0=.\n[End]\n").dirs.empty());
}

TEST(ScriptReader, EndWithoutLineEndAndScriptsWithoutEnd) {
  // The end of the text closes the last line, whether that is "[End]" or an entry, and a script
  // without "[End]" is accepted. Lines behind "[End]" are ignored.
  EXPECT_EQ(Parse("[Dirs]\r\n0=.\r\n1=DATA\r\n[End]").dirs.size(), 2u);
  EXPECT_EQ(Parse("[Dirs]\r\n0=.\r\n1=DATA").dirs.size(), 2u);
  EXPECT_EQ(Parse("[Dirs]\n0=.\n[End]\n1=AFTER\n").dirs.size(), 1u);
}

TEST(ScriptReader, EveryKindOfLineEndEndsALine) {
  // CR, LF and CR LF may be mixed in one script. Sequences such as "\n\r" or "\r\r\n" add at most
  // empty lines, which are skipped, so no entry is lost or doubled.
  struct Case {
    const char* text;
    std::vector<std::string> dirs;
  } cases[] = {
      {"[Dirs]\r0=.\r1=DATA\r[End]\r", {".", "DATA"}},
      {"[Dirs]\r\n0=.\n1=DATA\r2=MORE", {".", "DATA", "MORE"}},
      {"[Dirs]\n\r0=.\r\r\n1=DATA\n\n", {".", "DATA"}},
      {"\r\n\r[Dirs]\r\n\r\n0=.\r\n", {"."}},
      {"[Dirs]\n0=.\r[End]\n1=AFTER\n", {"."}},
  };
  for (const Case& c : cases) {
    SetupScript s = Parse(c.text);
    std::vector<std::string> dirs;
    for (const DirEntry& d : s.dirs) dirs.push_back(d.subdir);
    EXPECT_EQ(dirs, c.dirs) << c.text;
  }
  // The width limit holds for each line, whichever line end closes it.
  std::string wide = "0=" + std::string(125, 'x');
  // "0=" and 125 letters make exactly 127 characters, the widest line allowed; the next check adds
  // one letter and is rejected at 128.
  EXPECT_EQ(Parse("[Dirs]\r" + wide + "\r1=D\r").dirs.size(), 2u);
  SetupScript s = Parse("[Dirs]\r" + wide + "x\r1=D\r", kReadIllegalFormat);
  EXPECT_EQ(s.rejectedLine, wide + "x");
}

TEST(ScriptReader, WindowsTextAndLineEndsRead) {
  // "[Files]" description in Shift-JIS: "プレーヤ".
  std::string text =
      "[Disks]\r\n1=Disk 1\r\n[Dirs]\r\n0=.\r\n[Files]\r\n\x83v\x83\x8c\x81[\x83\x84, A.EXE, 0, 1\r\n"
      "[End]\r\n";
  // Some second bytes of these Shift-JIS characters are ASCII codes, 'v' and '[' here, so the text
  // must be read as whole characters and not byte by byte.
  SetupScript s = Parse(text);
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].description, "プレーヤ");
  EXPECT_EQ(s.files[0].diskName, "A.EXE");
  // The same script written here in UTF-8 reads the same.
  EXPECT_EQ(Parse(WithBasics("[Files]\nプレーヤ, A.EXE, 0, 1\n")).files[0].description,
            "プレーヤ");
}

TEST(ScriptReader, CommaLines) {
  // Blanks and tabs around each field are trimmed and a field beyond those needed is ignored.
  // Program items give the title first, then the program, then an optional icon file and icon
  // index. The spelling "[File Extentions]" opens the same table as "[File Extensions]".
  SetupScript s = Parse(WithBasics(
      "[Files]\n  Main program ,\tPLAYER.EX_ , 0 , 1 , extra\n"
      "[PM Info]\nPlayer, PLAYER.EXE\nNo icon index, PLAYER.EXE, ICONS.DLL\n"
      "With icon, PLAYER.EXE, ICONS.DLL, 3\n"
      "[File Extentions]\nEX_, EXE\n"
      "[Associate File Extensions]\nQVL, PLAYER.EXE\nMID, PLAYER.EXE, 0\n"));
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].description, "Main program");
  EXPECT_EQ(s.files[0].diskName, "PLAYER.EX_");
  EXPECT_EQ(s.files[0].dirNumber, 0);
  EXPECT_EQ(s.files[0].diskNumber, 1);
  ASSERT_EQ(s.programItems.size(), 3u);
  EXPECT_EQ(s.programItems[0].title, "Player");
  EXPECT_EQ(s.programItems[0].programName, "PLAYER.EXE");
  EXPECT_EQ(s.programItems[1].iconFile, "");
  EXPECT_EQ(s.programItems[1].iconIndex, 0);
  EXPECT_EQ(s.programItems[2].iconFile, "ICONS.DLL");
  EXPECT_EQ(s.programItems[2].iconIndex, 3);
  ASSERT_EQ(s.extensionMappings.size(), 1u);
  // The first association leaves out the directory number, which then stays 0 and is no error.
  EXPECT_EQ(s.associations[0].dirNumber, 0);
  EXPECT_EQ(s.associations[1].extension, "MID");
}

TEST(ScriptReader, ProfileTextBehindTheFifthCommaGoesToTheDebugOutput) {
  std::string debug;
  // The sink holds a reference to the local string, so it must not stay installed after the test.
  SetScriptDebugOutput([&debug](std::string_view t) { debug += t; });
  SetupScript s = Parse(
      "[Private Profile]\nQuavlet, User, @Name, QUAVLET.INI, ignored, shown, too\n"
      "Sound, Port, 0, QUAVLET.INI, ignored only\n[End]\n");
  // Taken out before the ASSERT below, which would leave the test at once on failure and keep a
  // sink that refers to a dead string.
  SetScriptDebugOutput(nullptr);
  ASSERT_EQ(s.profileEntries.size(), 2u);
  EXPECT_EQ(s.profileEntries[0].section, "Quavlet");
  EXPECT_EQ(s.profileEntries[0].key, "User");
  EXPECT_EQ(s.profileEntries[0].value, "@Name");
  EXPECT_EQ(s.profileEntries[0].profileName, "QUAVLET.INI");
  EXPECT_EQ(s.profileEntries[0].extra, 0);
  // The output starts with the fifth comma itself and ends with CR LF. The second line has only
  // four commas and adds nothing.
  EXPECT_EQ(debug, ", shown, too\r\n");
}

TEST(ScriptReader, TraceSwitches) {
  // Unlike "PatchProfile", a switch accepts a blank behind '=', so "Generic= true" turns it on.
  // Anything but "true" in either case means off, and an unknown key is skipped rather than
  // rejected.
  SetupScript s = Parse(
      "[Trace]\nGeneric= true\nPrepareCopy=FALSE\nCopying=TRUE\ncopyingdetailed=yes\n"
      "DeCompress=True\nOther=TRUE\n[End]\n");
  EXPECT_EQ(s.traceGeneric, 1);
  EXPECT_EQ(s.tracePrepareCopy, 0);
  EXPECT_EQ(s.traceCopying, 1);
  EXPECT_EQ(s.traceCopyingDetailed, 0);
  EXPECT_EQ(s.traceDeCompress, 1);
}

TEST(ScriptReader, ExtensionMapping) {
  // The packed extension is matched without regard to case, but the new one is written as the
  // table spells it: "player.ex_" becomes "player.EXE". In "A.B.EX_" the extension is "B.EX_",
  // which the table doesn't hold.
  SetupScript s = Parse("[File Extensions]\nEX_, EXE\nDL_, DLL\nT_, TXT\n[End]\n");
  struct Case {
    const char* name;
    const char* mapped;
  } cases[] = {{"PLAYER.EX_", "PLAYER.EXE"}, {"player.ex_", "player.EXE"},
               {"CUEPORT.DL_", "CUEPORT.DLL"}, {"README.TXT", "README.TXT"},
               {"NODOT", "NODOT"},            {"A.T_", "A.TXT"},
               {"A.B.EX_", "A.B.EX_"}};  // the extension is behind the first dot
  for (const Case& c : cases) {
    std::string name = c.name;
    ApplyExtensionMapping(s, name);
    EXPECT_EQ(name, c.mapped) << c.name;
  }
}

// Every line that breaks the grammar, or names a path leaving the
// destination or the Windows directory, rejects the whole script.
TEST(ScriptReader, RejectedLines) {
  // The line has 100 + 13 + 20 = 133 characters. Without its trailing blanks it would be 113 and
  // fit, so this shows that blanks count towards the width.
  std::string longLine = "[Files]\n" + std::string(100, 'x') + ", A.TXT, 0, 1" +
                         std::string(20, ' ') + "\n";
  std::string tooManyDisks = "[Disks]\n";
  for (int i = 0; i < 10; ++i) tooManyDisks += std::to_string(i) + "=D\n";
  // `line` is the text expected in rejectedLine: the whole line without its line end, even where
  // only one field is at fault. Of the negative directory numbers only -1 and -2 have a meaning,
  // so -3 is rejected. Paths are judged by where they lead: "DATA/../../OUTSIDE" goes down one
  // level and up two.
  struct Case {
    std::string body;
    std::string line;
  } cases[] = {
      {longLine, longLine.substr(8, longLine.size() - 9)},
      {"[Files]\n" + std::string(64, '\x01') + "\n", ""},  // placeholder, replaced below
      {"[Application]\nSetupAppName\n", "SetupAppName"},
      {"[Disks]\n1\n", "1"},
      {"[Trace]\nGeneric TRUE\n", "Generic TRUE"},
      {"[Application]\nDefPMGroup=MUSIC.GRP\n", "DefPMGroup=MUSIC.GRP"},
      {"[Files]\nA, A.TXT, 0\n", "A, A.TXT, 0"},
      {"[PM Info]\nPlayer\n", "Player"},
      {"[File Extensions]\nEX_\n", "EX_"},
      {"[Private Profile]\nQuavlet, User, @Name\n", "Quavlet, User, @Name"},
      {"[Associate File Extensions]\nQVL\n", "QVL"},
      {tooManyDisks, "9=D"}  /* the tenth beside "1=Disk 1" */,
      {"[Files]\nA, A.TXT, 5, 1\n", "A, A.TXT, 5, 1"},
      {"[Files]\nA, A.TXT, 0, 7\n", "A, A.TXT, 0, 7"},
      {"[Files]\nA, A.TXT, -3, 1\n", "A, A.TXT, -3, 1"},
      {"[Dirs]\n2=..\\OUTSIDE\n", "2=..\\OUTSIDE"},
      {"[Dirs]\n2=DATA/../../OUTSIDE\n", "2=DATA/../../OUTSIDE"},
      {"[Dirs]\n2=/etc\n", "2=/etc"},
      {"[Dirs]\n2=\\WINDOWS\n", "2=\\WINDOWS"},
      {"[Dirs]\n2=C:\\OUTSIDE\n", "2=C:\\OUTSIDE"},
      {"[Files]\nA, ..\\..\\A.TXT, 0, 1\n", "A, ..\\..\\A.TXT, 0, 1"},
      {"[Files]\nA, /etc/passwd, -1, 1\n", "A, /etc/passwd, -1, 1"},
      {"[Private Profile]\nS, K, V, ../../x.ini\n", "S, K, V, ../../x.ini"},
      {"[Private Profile]\nS, K, V, /etc/x.ini\n", "S, K, V, /etc/x.ini"},
      {"[PM Info]\nShell, /bin/sh\n", "Shell, /bin/sh"},
      {"[PM Info]\nShell, ..\\..\\BIN\\SH\n", "Shell, ..\\..\\BIN\\SH"},
      {"[PM Info]\nShell, C:\\COMMAND.COM\n", "Shell, C:\\COMMAND.COM"},
      {"[PM Info]\nPlayer, PLAYER.EXE, ../../x.svg, 0\n", "Player, PLAYER.EXE, ../../x.svg, 0"},
      {"[PM Info]\nPlayer, PLAYER.EXE, /usr/share/x.svg, 0\n",
       "Player, PLAYER.EXE, /usr/share/x.svg, 0"},
  };
  // 64 kanji are 128 bytes in Shift-JIS: too long, though fewer characters.
  std::string kanji;
  for (int i = 0; i < 64; ++i) kanji += "楽";
  // Tied by its index to the second row of the table, so a row inserted before that one would be
  // overwritten instead.
  cases[1] = {"[Files]\n" + kanji + "\n", kanji};
  for (const Case& c : cases) {
    // The rejected kanji line is compared with UTF-8 text, although its width was counted in
    // Shift-JIS bytes.
    SetupScript s = Parse(WithBasics(c.body), kReadIllegalFormat);
    EXPECT_EQ(s.rejectedLine, c.line) << c.body;
  }
}

TEST(ScriptReader, LimitsThatStillRead) {
  // 127 characters, capacity-full tables, a sub-directory and "." are fine.
  std::string line = "A, A.TXT, 0, 1";
  // Pads the 14 characters with 113 blanks to the limit of 127.
  line += std::string(127 - line.size(), ' ');
  std::string files = "[Files]\n" + line + "\n";
  // One padded line and 199 short ones fill the table to kMaxFiles, 200.
  for (int i = 1; i < 200; ++i) files += "F, F" + std::to_string(i) + ".TXT, 1, 1\n";
  // The two dots in "SUB..DIR" are part of a name and not a step to the parent, so the path is
  // accepted.
  SetupScript s = Parse(WithBasics("[Dirs]\n1=DATA\\SUB..DIR\n" + files));
  EXPECT_EQ(s.files.size(), 200u);
  s = Parse(WithBasics(files + "[Files]\nG, G.TXT, 0, 1\n"), kReadIllegalFormat);
  // The line that finds the table full is the one reported.
  EXPECT_EQ(s.rejectedLine, "G, G.TXT, 0, 1");
}

// A script whose tables use every query code.
const char kFullScript[] =
    "[Application]\r\n"
    "SetupAppName=Quavlet Setup\r\n"
    "AppName=Quavlet\r\n"
    "DefDir=C:\\QUAVLET\r\n"
    "SpaceNeeded=800\r\n"
    "TotalFilesCount=3\r\n"
    "DefPMGroup=QUAVLET.GRP, Quavlet\r\n"
    "ShowDocument=notepad readme.txt\r\n"
    "PatchProfile=true\r\n"
    "[Trace]\r\n"
    "Generic=TRUE\r\nPrepareCopy=FALSE\r\nCopying=TRUE\r\nCopyingDetailed=FALSE\r\n"
    "DeCompress=TRUE\r\n"
    "[Disks]\r\n1=Disk 1\r\n2=Disk 2\r\n"
    "[Dirs]\r\n0=.\r\n1=DATA\r\n"
    "[Files]\r\n"
    "Program, QUAVLET1.EX_, 0, 1\r\n"
    "Phrases, *.MID, 1, 2\r\n"
    "Bridge, CUEPORT.DL_, -2, 1\r\n"
    "Readme, README.TXT, -1, 2\r\n"
    "[PM Info]\r\n"
    "Quavlet, QUAVLET1.EXE\r\n"
    "Quavlet too, QUAVLET1.EXE, QUAVLET1.EXE, 2\r\n"
    "Readme, README.TXT\r\n"
    "[File Extensions]\r\nEX_, EXE\r\nDL_, DLL\r\n"
    "[Private Profile]\r\nQuavlet, User, @Name, QUAVLET.INI\r\n"
    "[Associate File Extensions]\r\nQVL, QUAVLET1.EXE, 0\r\n"
    "[End]\r\n";

TEST(ScriptQuery, EveryCode) {
  SetupScript s = Parse(kFullScript);
  // Queries that yield only a number must leave "keep" alone, while string queries overwrite the
  // text and clear it for an index past the table, as code 10 with index 9 does. Code 15 gives a
  // disk's position but code 20 its number: file 1 lies on disk 2, so they give 1 and 2. Code 28
  // packs the icon index above a 16-bit directory number: index 2 with directory 0 is 2 << 16, and
  // index 0 with directory -1 is 0xFFFF.
  struct Case {
    int code;
    int index;
    const char* input;
    std::int32_t result;
    const char* text;
  } cases[] = {
      {1, 0, "", 0, "Quavlet Setup"},
      {2, 0, "", 0, "Quavlet"},
      {3, 0, "", 0, "/home/u/QUAVLET"},
      {4, 0, "", 0, "/win"},
      {5, 0, "", 0, "/win/system"},
      {6, 0, "keep", 800, "keep"},
      {7, 0, "keep", 3, "keep"},
      {8, 0, "keep", 1, "keep"},
      {9, 0, "keep", 2, "keep"},
      {10, 1, "", 0, "Disk 2"},
      {10, 9, "x", 0, ""},
      {11, 2, "keep", 1, "keep"},
      {11, 5, "keep", -1, "keep"},
      {12, 0, "keep", 2, "keep"},
      {13, 1, "", 0, "DATA"},
      {13, -1, "keep", 0, "keep"},
      {13, -2, "keep", 0, "keep"},
      {14, 2, "keep", -2, "keep"},
      {15, 1, "keep", 1, "keep"},
      {15, 7, "keep", -1, "keep"},
      {16, 0, "keep", 4, "keep"},
      {17, 0, "", 0, "Program"},
      {18, 0, "", 0, "QUAVLET1.EX_"},
      {19, 0, "", 0, "."},
      {19, 1, "", 1, "DATA"},
      {19, 2, "", -2, "/win/system"},
      {19, 3, "", -1, "/win"},
      {20, 1, "", 2, "Disk 2"},
      {20, 2, "", 1, "Disk 1"},
      {22, 0, "quavlet1.exe", 0, "quavlet1.exe"},
      {22, 0, "*.mid", 1, "*.mid"},
      {22, 0, "CUEPORT.DLL", -1, "CUEPORT.DLL"},
      {22, 0, "CUEPORT.DL_", -1, "CUEPORT.DL_"},
      {22, 0, "NOTHING", -1, "NOTHING"},
      {23, 0, "", 0, "Quavlet"},
      {24, 0, "", 0, "QUAVLET.GRP"},
      {25, 0, "keep", 3, "keep"},
      {26, 0, "", 0, "QUAVLET1.EXE"},
      {26, 2, "", -1, "README.TXT"},
      {27, 1, "", 0, "Quavlet too"},
      {28, 0, "", 0, "QUAVLET1.EXE"},
      {28, 1, "", 2 << 16, "QUAVLET1.EXE"},
      {28, 2, "", 0xFFFF, "README.TXT"},
      {29, 0, "keep", 2, "keep"},
      {30, 1, "", 0, "DL_"},
      {31, 1, "", 0, "DLL"},
      {32, 0, "", 0, "notepad readme.txt"},
      {33, 0, "keep", 1, "keep"},
      {34, 0, "", 0, "User"},
      {35, 0, "", 0, "Quavlet"},
      {36, 0, "", 0, "@Name"},
      {37, 0, "", 0, "QUAVLET.INI"},
      {39, 0, "keep", 1, "keep"},
      {40, 0, "", 0, "QVL"},
      {41, 0, "", 0, "QUAVLET1.EXE"},
      {42, 0, "keep", 1, "keep"},
      {43, 0, "keep", 1, "keep"},
      {44, 0, "keep", 0, "keep"},
      {45, 0, "keep", 1, "keep"},
      {46, 0, "keep", 0, "keep"},
      {48, 0, "keep", 1, "keep"},
  };
  for (const Case& c : cases) {
    // `text` is both input and output, so each case starts from a fresh copy.
    std::string text = c.input;
    EXPECT_EQ(QueryScript(s, c.code, c.index, text), c.result) << "code " << c.code << " index "
                                                               << c.index;
    EXPECT_EQ(text, c.text) << "code " << c.code << " index " << c.index;
  }
}

// Query 22 finds a file by the name it is copied under: the same name
// ApplyExtensionMapping gives, whatever the lengths of the extensions.
TEST(ScriptQuery, FileLookupUsesTheMappedName) {
  // Each file has a directory of its own whose number equals its position, so the result tells
  // which file was found. A mapping replaces at most three characters behind the first dot with at
  // most three new ones: "ABCDE" to "Z" gives "ZDE", and "S" to "LONGER" gives "LON". The empty
  // extension matches "EMPTY." but not "NODOT", which has no dot.
  SetupScript s = Parse(
      "[Disks]\n1=Disk 1\n[Dirs]\n0=.\n1=ONE\n2=TWO\n3=THREE\n4=FOUR\n5=FIVE\n6=SIX\n"
      "[Files]\nA, PLAYER.EX_, 1, 1\nB, LONG.ABCDE, 2, 1\nC, SHORT.S, 3, 1\nD, NODOT, 4, 1\n"
      "E, TWO.DOTS.X_, 5, 1\nF, EMPTY., 6, 1\n"
      "[File Extensions]\nEX_, EXE\nABCDE, Z\ns, LONGER\nx_, XY\n, NONE\n[End]\n");
  struct Case {
    const char* name;
    std::int32_t dir;
  } cases[] = {
      {"player.exe", 1}, {"PLAYER.EX_", -1},  {"PLAYER.EX", -1},  {"PLAYER.EXEX", -1},
      {"LONG.ZDE", 2},   {"long.zde", 2},     {"LONG.ABCDE", -1}, {"LONG.Z", -1},
      {"SHORT.LON", 3},  {"SHORT.S", -1},     {"SHORT.LONGER", -1}, {"nodot", 4},
      {"NODOT.", -1},    {"TWO.DOTS.X_", 5},  {"TWO.XY", -1},     {"EMPTY.NON", 6},
      {"EMPTY.", -1},    {"", -1},            {"PLAYER", -1},     {".", -1},
  };
  for (const Case& c : cases) {
    std::string text = c.name;
    EXPECT_EQ(QueryScript(s, 22, 0, text), c.dir) << c.name;
    // Query 22 reads the name and must hand it back unchanged, found or not.
    EXPECT_EQ(text, c.name);
    // The same answer as comparing against each file's mapped name.
    std::int32_t expected = -1;
    // Works out the answer the slow way: map each file's name, compare without regard to case, and
    // take the first match. FindDir turns that file's directory number into a position, the form
    // in which query 22 answers.
    for (const FileEntry& e : s.files) {
      std::string target = e.diskName;
      ApplyExtensionMapping(s, target);
      if (platform::text::EqualsIgnoringAsciiCase(target, c.name)) {
        expected = FindDir(s, e.dirNumber);
        break;
      }
    }
    EXPECT_EQ(c.dir, expected) << c.name;
  }
}

TEST(ScriptQuery, EmptyTablesGiveEmptyText) {
  SetupScript s = Parse("[End]\n");
  // The text starts as "stale" to show that it is really cleared. The result is 0 even though
  // there is no entry, so 0 alone doesn't prove that one exists.
  for (int code : {10, 17, 18, 27, 30, 31, 34, 35, 36, 37, 40, 41}) {
    std::string text = "stale";
    EXPECT_EQ(QueryScript(s, code, 0, text), 0) << code;
    EXPECT_EQ(text, "") << code;
  }
  // These yield table counts, which are 0 here.
  for (int code : {9, 12, 16, 25, 29, 33, 39}) {
    std::string text;
    EXPECT_EQ(QueryScript(s, code, 0, text), 0) << code;
  }
}

// Counts the busy pointer's showings and restorings.
struct CountingPointer : BusyPointer {
  int shown = 0;
  int restored = 0;
  void Show() override { ++shown; }
  void Restore() override { ++restored; }
};

TEST(ScriptReader, BusyPointerIsRestoredHoweverTheParseEnds) {
  CountingPointer pointer;
  // The reader is given the address of a local object, so it must be taken out again before this
  // test returns.
  SetScriptBusyPointer(&pointer);
  Parse("[Dirs]\n0=.\n[End]\n");
  // The three parses end in different ways: at "[End]", at a rejected line and at an unknown
  // header. Each must show and restore the pointer exactly once.
  Parse("[Dirs]\nBROKEN\n", kReadIllegalFormat);
  Parse("[Unknown]\n");
  SetScriptBusyPointer(nullptr);
  EXPECT_EQ(pointer.shown, 3);
  EXPECT_EQ(pointer.restored, 3);
}

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "setup_script_test";
    platform::fs::MakeDirectories(dir_, platform::fs::Target::kAsGiven);
    setenv("QUAVLET_WINDIR", "/win", 1);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = platform::fs::PathIn(dir_, name);
    EXPECT_TRUE(platform::fs::WriteFile(path, text));
    return path;
  }
  std::string dir_;
};

TEST_F(ScriptFile, QueryZeroReadsTheFileAndSetsTheCaption) {
  std::string path = Write("SETUPE.INF", kFullScript);
  std::string text = path;
  EXPECT_EQ(QueryScript(0, 0, text), kReadOk);
  EXPECT_EQ(CaptionText(), "Quavlet Setup");
  EXPECT_EQ(QueryScript(16, 0, text), 4);
  EXPECT_EQ(QueryScript(4, 0, text), 0);
  EXPECT_EQ(text, "/win");
  QueryScript(5, 0, text);
  EXPECT_EQ(text, "/win/system");
  // Files are found whatever the case of their names.
  text = platform::fs::PathIn(dir_, "setupe.inf");
  EXPECT_EQ(QueryScript(0, 0, text), kReadOk);
}

TEST_F(ScriptFile, MissingFileAndRejectedScript) {
  EXPECT_EQ(ReadSetupScript(platform::fs::PathIn(dir_, "NONE.INF")), kReadCannotOpen);
  EXPECT_EQ(ReadSetupScript(Write("BAD.INF", "[Dirs]\r\nBROKEN\r\n[End]\r\n")),
            kReadIllegalFormat);
  EXPECT_EQ(RejectedLine(), "BROKEN");
}

TEST_F(ScriptFile, TextIsCutAfter26141Bytes) {
  std::string text = "[Dirs]\r\n";
  const std::size_t target = kScriptTextLimit - 2;
  while (target - text.size() > 100) text += ";" + std::string(60, 'p') + "\r\n";
  text += ';';
  text.append(target - text.size() - 2, 'p');
  text += "\r\n";
  text += "1=ABCDEF\r\n[End]\r\n";
  ASSERT_EQ(text.find("1=ABCDEF"), kScriptTextLimit - 2);
  ASSERT_EQ(ReadSetupScript(Write("LONG.INF", text)), kReadOk);
  ASSERT_EQ(TheSetupScript().dirs.size(), 1u);
  EXPECT_EQ(TheSetupScript().dirs[0].subdir, "");  // only "1=" lies before the cut
  // Text behind a NUL is not read.
  ASSERT_EQ(ReadSetupScript(Write("NUL.INF", std::string("[Dirs]\n0=.\n\0\n1=X\n", 16))),
            kReadOk);
  EXPECT_EQ(TheSetupScript().dirs.size(), 1u);
}

}  // namespace
}  // namespace setup
