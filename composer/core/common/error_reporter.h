// The composer's one routine that shows a trapped run-time error: a message
// box titled "Quavlet:" and the failing procedure's name, with the
// language's sentence for the error number, a detail text and the number.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "composer/core/common/texts.h"
#include "composer/core/views.h"

namespace composer::core {

// MCI error numbers: the range of the sequencer's error codes.
inline constexpr int kMciErrorFirst = 257;
inline constexpr int kMciErrorLast = 343;
// The reporter's message box: OK with the exclamation icon.
inline constexpr int kErrorBoxStyle = kMbOk | kMbIconExclamation;

// Where the reporter gets the text of an MCI error number
// (mciGetErrorString). The default knows no texts.
class MciErrorSource {
 public:
  virtual ~MciErrorSource() = default;
  virtual std::string MciErrorString(int number) const;
};
const MciErrorSource& NoMciErrorTexts();

// The run-time library's standard message for an error number ("Overflow"
// for 6, "Must specify index for object array" for 344, ...); the empty
// text for 0 and "User-defined error" for numbers the library does not use.
std::string StandardErrorMessage(int number);

// The run-time error number of a trapped exception: the number a platform
// operation failed with, 7 for exhausted memory, 51 (internal error) for
// anything else.
int ErrorNumberOf(const std::exception& error);

// A path or a library's message as the messages show it: "(" text ")".
std::string InParentheses(std::string_view text);

class ErrorReporter {
 public:
  ErrorReporter(const Texts& texts, MessagePrompter& prompter,
                const MciErrorSource& mci = NoMciErrorTexts());

  // The first line of the message for an error number.
  std::string Sentence(int number) const;
  // sentence, line feed, detail, " (", number, ")".
  std::string MessageText(int number, std::string_view detail) const;
  static std::string Title(std::string_view procedure);

  // Shows the message box and returns when the user has closed it.
  void ReportError(int number, std::string_view detail, std::string_view procedure) const;

  void SetMciErrorSource(const MciErrorSource& mci) { mci_ = &mci; }

 private:
  const Texts* texts_;
  MessagePrompter* prompter_;
  const MciErrorSource* mci_;
};

}  // namespace composer::core
