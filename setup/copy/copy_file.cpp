#include "setup/copy/copy_file.h"

#include <string>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"
#include "setup/checksums/expanded_sums.h"

namespace setup {
namespace {

// The outcome for an error of the expansion itself. Running out of memory
// is the only one the user can cure by closing other programs; a source
// that was opened but breaks off, is garbled or uses an unknown method is
// damaged (asking for the disk that is in the drive would not help);
// trouble writing is the destination's.
int OutcomeOfCopyError(long error) {
  switch (error) {
    case platform::lz::LZERROR_GLOBALLOC:
    case platform::lz::LZERROR_GLOBLOCK: return kCopyNoMemory;
    case platform::lz::LZERROR_BADOUTHANDLE:
    case platform::lz::LZERROR_WRITE:
    case platform::lz::LZERROR_BADVALUE: return kCopyCannotCreate;
    case platform::lz::LZERROR_READ:
    case platform::lz::LZERROR_UNKNOWNALG: return kCopyDamaged;
    default: return kCopySourceMissing;
  }
}

// A program must be executable here. A disk file that is marked so passes
// it on; a compressed one cannot carry the mark, so an expanded file that
// is a program (an ELF binary or a script) is one too.
bool IsProgram(std::string_view source, const std::string& target) {
  if (platform::fs::IsExecutable(source)) return true;
  std::string head;
  if (!platform::fs::ReadFilePrefix(target, 4, head)) return false;
  return head == "\x7f" "ELF" || head.starts_with("#!");
}

// Executable by whoever may read it.
unsigned ExecutableMode(unsigned mode) { return mode | ((mode & 0444) >> 2); }

}  // namespace

int CopyAndExpand(std::string_view source, std::string_view destination,
                  const std::string* expandedSha256) {
  using namespace platform::lz;
  int in = LZOpenFile(source, OF_READ);
  if (in < 0) return kCopySourceMissing;
  // The copy is made beside the destination and replaces it only when it
  // is complete: a failed copy leaves what was there.
  platform::fs::ReplacingFile replacement;
  // The names come from the setup script, written for Windows: a file of
  // an earlier installation found under another case is the one replaced.
  const bool begun = replacement.Begin(destination, platform::fs::Target::kAsFound);
  int out = begun ? LZOpenFile(replacement.temporary(), OF_CREATE) : -1;
  if (out < 0) {
    LZClose(in);
    return kCopyCannotCreate;
  }
  long copied = LZCopy(in, out);
  LZClose(in);
  LZClose(out);
  if (copied < 0) return OutcomeOfCopyError(copied);
  // Bytes flipped on the disk may still expand: only the list tells.
  if (expandedSha256 && Sha256OfFile(replacement.temporary()) != *expandedSha256) return kCopyDamaged;
  // The date and time of the source go to the copy.
  std::optional<std::time_t> when = platform::fs::ModificationTime(source);
  if (!when) return kCopySourceMissing;
  if (!platform::fs::SetModificationTime(replacement.temporary(), *when)) return kCopyCannotCreate;
  if (IsProgram(source, replacement.temporary())) replacement.SetMode(ExecutableMode(replacement.mode()));
  return replacement.Commit() ? kCopied : kCopyCannotCreate;
}

}  // namespace setup
