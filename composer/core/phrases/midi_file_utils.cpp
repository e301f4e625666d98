#include "composer/core/phrases/midi_file_utils.h"

#include <string>

#include "composer/core/phrases/midi/midi_prefix.h"

namespace composer::core {

namespace {

// Error numbers for the failures that are no platform error: an empty file
// reads past its end, a division of 0 divides by zero.
constexpr int kErrInputPastEnd = 62;
constexpr int kErrDivisionByZero = 11;

// Shows the outcome's problem; tags are the procedure names of the reading
// step, the box and the later steps.
void Tell(const midi::PrefixOutcome& out, std::string_view path, const Texts& texts, MessagePrompter& prompter,
          const ErrorReporter& reporter, std::string_view readTag, std::string_view boxTitle,
          std::string_view writeTag, std::string_view laterTag) {
  switch (out.problem) {
    case midi::PrefixProblem::kNone:
      break;
    case midi::PrefixProblem::kEmptyFile:
      reporter.ReportError(kErrInputPastEnd, InParentheses(path), readTag);
      break;
    case midi::PrefixProblem::kReadError:
      reporter.ReportError(out.errorNumber, InParentheses(path), readTag);
      break;
    case midi::PrefixProblem::kNoHeader:
      prompter.ShowMessage(texts.MsgNoHeaderChunk + "\n" + InParentheses(path), kMbIconExclamation,
                           "Quavlet:" + std::string(boxTitle));
      break;
    case midi::PrefixProblem::kNoTrack:
      prompter.ShowMessage(texts.MsgNoTrackChunk + "\n" + InParentheses(path), kMbIconExclamation,
                           "Quavlet:" + std::string(boxTitle));
      break;
    case midi::PrefixProblem::kWriteError:
      reporter.ReportError(out.errorNumber, InParentheses(path), writeTag);
      break;
    case midi::PrefixProblem::kDivideByZero:
      reporter.ReportError(kErrDivisionByZero, InParentheses(path), laterTag);
      break;
  }
}

}  // namespace

long RewriteTempo(std::string_view path, int tempo, const Texts& texts, MessagePrompter& prompter,
                  const ErrorReporter& reporter) {
  midi::PrefixOutcome out = midi::ChangeTempoInFile(path, tempo);
  Tell(out, path, texts, prompter, reporter, "ChangeTempoA", "ChangeTempo", "ChangeTempoSubA", "ChangeTempoSubB");
  return out.problem == midi::PrefixProblem::kNone ? out.result : -1;
}

int ReadProgChange(std::string_view path, const Texts& texts, MessagePrompter& prompter,
                   const ErrorReporter& reporter) {
  midi::PrefixOutcome out = midi::GetProgChangeOfFile(path);
  Tell(out, path, texts, prompter, reporter, "GetProgChange1", "GetProgChange", "GetProgChange2", "GetProgChange2");
  return out.problem == midi::PrefixProblem::kNone ? static_cast<int>(out.result) : -1;
}

long ChangeTempo(std::string_view path, int tempo, const Texts& texts, MessagePrompter& prompter,
                 const ErrorReporter& reporter, PlayDeviceView& device) {
  device.Close("ChangeTempo");
  return RewriteTempo(path, tempo, texts, prompter, reporter);
}

int GetProgChange(std::string_view path, const Texts& texts, MessagePrompter& prompter,
                  const ErrorReporter& reporter, PlayDeviceView& device) {
  if (device.IsOpenOn(path)) device.Close("GetProgChange");
  return ReadProgChange(path, texts, prompter, reporter);
}

}  // namespace composer::core
