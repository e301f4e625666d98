/*
 * Reads one script through query 0 and, when it is accepted, prints the tables that the later
 * queries answer from. Each table is printed by asking for its count and then for the entries
 * below that count, so the report shows the answers of the query interface. The query numbers are
 * bare codes that must agree with QueryScript. The read has to come first, because the print
 * functions do not check that a script is loaded.
 */
#include "setup/app/check_script.h"

#include <cstdint>
#include <string>
#include <vector>

#include "setup/script/setup_script.h"
#include "setup/texts/setup_texts.h"

namespace setup {
namespace {

// The text and the result of one query.
struct Answer {
  // What it means depends on the query: a count, a flag, a number or the outcome of the read.
  std::int32_t result;
  std::string text;
};

// The text goes both ways: the input reaches the query in the same string that receives the
// answer. Query 0 takes the script's path this way; the other queries here start from an empty
// string.
Answer Ask(int code, int index = 0, std::string input = {}) {
  Answer a{0, std::move(input)};
  a.result = QueryScript(code, index, a.text);
  return a;
}

std::string Flag(int code) { return Ask(code).result ? "TRUE" : "FALSE"; }

void PrintSettings(std::ostream& out) {
  out << "[Application]\n"
      << "  SetupAppName    = " << Ask(1).text << "\n"
      << "  AppName         = " << Ask(2).text << "\n"
      << "  DefDir          = " << Ask(3).text << "\n"
      << "  SpaceNeeded     = " << Ask(6).result << " KB\n"
      << "  TotalFilesCount = " << Ask(7).result << "\n"
      << "  DefPMGroup      = file \"" << Ask(24).text << "\", title \"" << Ask(23).text << "\"\n"
      << "  ShowDocument    = " << Ask(32).text << "\n"
      << "  PatchProfile    = " << Flag(8) << "\n"
      << "  Windows dir     = " << Ask(4).text << "\n"
      << "  System dir      = " << Ask(5).text << "\n";
  out << "[Trace]\n"
      << "  Generic = " << Flag(42) << ", PrepareCopy = " << Flag(44) << ", Copying = " << Flag(45)
      << ", CopyingDetailed = " << Flag(46) << ", DeCompress = " << Flag(48) << "\n";
}

// A table of numbered entries: its count, each entry's number and text,
// and whether the lookup by number finds it or a later entry.
template <typename Entry>
void PrintNumbered(std::ostream& out, const char* title, const std::vector<Entry>& entries,
                   std::size_t capacity, int countCode, int textCode, int findCode,
                   const char* field) {
  int count = Ask(countCode).result;
  out << title << " " << count << " of " << capacity << "\n";
  for (int i = 0; i < count; ++i) {
    // The number comes from the table itself, and looking it up must lead back to this index. If
    // entries 0 and 1 both have number 1 and the lookup gives 1, entry 0 gets the note. The count
    // must not exceed the vector's size, as the index is not checked.
    int number = entries[static_cast<std::size_t>(i)].number;
    out << "  " << i << ": number " << number << ", " << field << " \"" << Ask(textCode, i).text
        << "\"" << (Ask(findCode, number).result == i ? "" : " (hidden by a later entry of that number)")
        << "\n";
  }
}

void PrintDisksAndDirs(std::ostream& out) {
  const SetupScript& s = TheSetupScript();
  PrintNumbered(out, "[Disks]", s.disks, kMaxDisks, 9, 10, 11, "label");
  PrintNumbered(out, "[Dirs]", s.dirs, kMaxDirs, 12, 13, 15, "subdir");
}

void PrintFiles(std::ostream& out) {
  int files = Ask(16).result;
  out << "[Files] " << files << " of " << kMaxFiles << "\n";
  for (int i = 0; i < files; ++i) {
    std::string target = Ask(18, i).text;
    // The name is mapped in place, so QUAVLET1.EX_ becomes QUAVLET1.EXE when EX_ maps to EXE; the
    // disk name is asked again below to print both.
    ApplyExtensionMapping(target);
    Answer dir = Ask(19, i);
    Answer disk = Ask(20, i);
    out << "  " << i << ": \"" << Ask(17, i).text << "\"\n"
        << "     disk name " << Ask(18, i).text << ", target " << target << "\n"
        << "     directory " << dir.result << " \"" << dir.text << "\", disk " << disk.result
        << " \"" << disk.text << "\"\n";
  }
}

void PrintGroup(std::ostream& out) {
  int items = Ask(25).result;
  out << "[PM Info] " << items << " of " << kMaxProgramItems << "\n";
  for (int i = 0; i < items; ++i) {
    Answer program = Ask(26, i);
    Answer icon = Ask(28, i);
    // One result carries two signed 16-bit values, the dir entry in the low half and the icon
    // index in the high half. The casts restore the sign: 0x0001FFFF reads as index 1 and dir
    // entry -1.
    auto iconDir = static_cast<std::int16_t>(icon.result & 0xFFFF);
    auto iconIndex = static_cast<std::int16_t>((icon.result >> 16) & 0xFFFF);
    out << "  " << i << ": \"" << Ask(27, i).text << "\", program " << program.text
        << " (dir entry " << program.result << "), icon " << icon.text << " index " << iconIndex
        << " (dir entry " << iconDir << ")\n";
  }
}

void PrintOtherTables(std::ostream& out) {
  int mappings = Ask(29).result;
  out << "[File Extensions] " << mappings << " of " << kMaxExtensionMappings << "\n";
  for (int i = 0; i < mappings; ++i) {
    out << "  " << i << ": " << Ask(30, i).text << " -> " << Ask(31, i).text << "\n";
  }
  int profiles = Ask(33).result;
  out << "[Private Profile] " << profiles << " of " << kMaxProfileEntries << "\n";
  for (int i = 0; i < profiles; ++i) {
    out << "  " << i << ": file " << Ask(37, i).text << ", [" << Ask(35, i).text << "] "
        << Ask(34, i).text << "=" << Ask(36, i).text << "\n";
  }
  int associations = Ask(39).result;
  out << "[Associate File Extensions] " << associations << " of " << kMaxAssociations << "\n";
  for (int i = 0; i < associations; ++i) {
    out << "  " << i << ": ." << Ask(40, i).text << " -> " << Ask(41, i).text << "\n";
  }
}

}  // namespace

int CheckScript(std::string_view path, std::ostream& out) {
  Answer read = Ask(0, 0, std::string(path));
  switch (read.result) {
    case kReadOk:
      break;
    case kReadNoMemory:
      out << LoadSetupString(kMsgScriptNoMemory) << "\n";
      return 2;
    case kReadCannotOpen:
      out << FormatSetupString(kMsgScriptNotFound, {std::string(path)}) << "\n";
      return 2;
    // Any other outcome counts as a rejected script, and the line that caused it follows the
    // message.
    default:
      out << FormatSetupString(kMsgIllegalScript, {RejectedLine()}) << "\n";
      return 1;
  }
  PrintSettings(out);
  PrintDisksAndDirs(out);
  PrintFiles(out);
  PrintGroup(out);
  PrintOtherTables(out);
  return 0;
}

}  // namespace setup
