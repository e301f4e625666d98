#include "composer/core/common/error_reporter.h"

#include <new>

#include "composer/core/common/paths.h"
#include "platform/fs/fs.h"

namespace composer::core {

namespace {

struct Message {
  int number;
  const char* text;
};

// The standard run-time error messages.
constexpr Message kStandardMessages[] = {
    {3, "Return without GoSub"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Can't continue"},
    {18, "User interrupt occurred"},
    {19, "No Resume"},
    {20, "Resume without error"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {47, "Too many DLL application clients"},
    {48, "Error in loading DLL"},
    {49, "Bad DLL calling convention"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {74, "Can't rename with different drive"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable not Set"},
    {92, "For loop not initialized"},
    {93, "Invalid pattern string"},
    {94, "Invalid use of Null"},
    {260, "No timer available"},
    {280, "DDE channel not fully closed; awaiting response from foreign application"},
    {281, "No More DDE channels"},
    {282, "No foreign application responded to a DDE initiate"},
    {283, "Multiple applications responded to a DDE initiate"},
    {284, "DDE channel locked"},
    {285, "Foreign application won't perform DDE method or operation"},
    {286, "Timeout while waiting for DDE response"},
    {287, "User pressed Escape key during DDE operation"},
    {288, "Destination is busy"},
    {289, "Data not provided in DDE operation"},
    {290, "Data in wrong format"},
    {291, "Foreign application quit"},
    {292, "DDE conversation closed or changed"},
    {293, "DDE method invoked with no channel open"},
    {294, "Invalid DDE Link format"},
    {295, "Message queue filled; DDE message lost"},
    {296, "PasteLink already performed on this control"},
    {297, "Can't set LinkMode; invalid LinkTopic"},
    {320, "Can't use character device names in file names"},
    {321, "Invalid file format"},
    {340, "Control array element doesn't exist"},
    {341, "Invalid control array index"},
    {342, "Not enough room to allocate control array"},
    {343, "Object not an array"},
    {344, "Must specify index for object array"},
    {345, "Reached limit: cannot create any more controls for this form"},
    {360, "Object already loaded"},
    {361, "Can't load or unload this object"},
    {362, "Can't unload controls created at design time"},
    {363, "Custom control not found"},
    {364, "Object was unloaded"},
    {365, "Unable to unload within this context"},
    {366, "No MDI form available to load"},
    {380, "Invalid property value"},
    {381, "Invalid property array index"},
    {382, "Property can't be set at run time"},
    {383, "Property is read-only"},
    {384, "A form can't be moved or sized while minimized or maximized"},
    {385, "Must specify index when using property array"},
    {386, "Property not available at run time"},
    {387, "Property can't be set on this control"},
    {388, "Can't set Visible property from a parent menu"},
    {389, "Invalid key"},
    {390, "No defined value"},
    {391, "Name not available"},
    {392, "MDI child forms can't be hidden"},
    {393, "Property can't be read at run time"},
    {394, "Property is write-only"},
    {395, "Can't use separator bar as menu name"},
    {400, "Form already displayed; can't show modally"},
    {401, "Can't show non-modal form when modal form is displayed"},
    {402, "Must close or hide topmost modal form first"},
    {403, "MDI forms can't be shown modally"},
    {404, "MDI child forms can't be shown modally"},
    {420, "Invalid object reference"},
    {421, "Method not applicable for this object"},
    {422, "Property not found"},
    {423, "Property or control not found"},
    {424, "Object required"},
    {425, "Invalid object use"},
    {426, "Only one MDI Form allowed"},
    {427, "Invalid object type; Menu control required"},
    {428, "Popup menu must have at least one submenu"},
    {429, "OLE Automation server can't create object"},
    {430, "Class doesn't support OLE Automation"},
    {460, "Invalid Clipboard format"},
    {461, "Specified format doesn't match format of data"},
    {480, "Can't create AutoRedraw image"},
    {481, "Invalid picture"},
    {482, "Printer error"},
    {483, "Printer driver does not support specified property"},
    {484, "Problem getting printer information from the system. Make sure the printer is set up correctly."},
    {485, "Invalid picture type"},
    {520, "Can't empty Clipboard"},
    {521, "Can't open Clipboard"},
};

// mciGetErrorString fills a buffer of 255 characters.
constexpr std::size_t kMciBufferSize = 255;

}  // namespace

std::string MciErrorSource::MciErrorString(int) const { return {}; }

const MciErrorSource& NoMciErrorTexts() {
  static const MciErrorSource none;
  return none;
}

std::string StandardErrorMessage(int number) {
  if (number == 0) return {};
  for (const Message& m : kStandardMessages)
    if (m.number == number) return m.text;
  return "User-defined error";
}

int ErrorNumberOf(const std::exception& error) {
  if (const auto* fsError = dynamic_cast<const platform::fs::Error*>(&error)) return fsError->number();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return platform::fs::kErrOutOfMemory;
  return 51;
}

std::string InParentheses(std::string_view text) {
  std::string out = "(";
  out += text;
  out += ')';
  return out;
}

ErrorReporter::ErrorReporter(const Texts& texts, MessagePrompter& prompter,
                             const MciErrorSource& mci)
    : texts_(&texts), prompter_(&prompter), mci_(&mci) {}

std::string ErrorReporter::Sentence(int number) const {
  if (const std::string* text = texts_->ErrorText(number)) return *text;
  if (number >= kMciErrorFirst && number <= kMciErrorLast) {
    std::string text = TrimAtNul(mci_->MciErrorString(number));
    if (text.size() > kMciBufferSize - 1) text.resize(kMciBufferSize - 1);
    return text;
  }
  return StandardErrorMessage(number);
}

std::string ErrorReporter::MessageText(int number, std::string_view detail) const {
  std::string text = Sentence(number);
  text += '\n';
  text += detail;
  text += " (";
  text += std::to_string(number);
  text += ')';
  return text;
}

std::string ErrorReporter::Title(std::string_view procedure) {
  return "Quavlet:" + std::string(procedure);
}

void ErrorReporter::ReportError(int number, std::string_view detail,
                                std::string_view procedure) const {
  prompter_->ShowMessage(MessageText(number, detail), kErrorBoxStyle, Title(procedure));
}

}  // namespace composer::core
