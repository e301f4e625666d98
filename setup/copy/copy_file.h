// One file from a distribution disk to its destination: expanded when it
// is compressed, copied unchanged otherwise, with the source's
// modification time carried over.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// The outcome of one copy.
enum CopyOutcome : int {
  kCopied = 0,
  kCopyNoMemory = 1,        // the expansion ran out of working memory
  kCopySourceMissing = 2,   // the source cannot be opened or read (another disk?)
  kCopyCannotCreate = 3,    // the destination cannot be created or written
  kCopyDamaged = 4,         // the source is there but cannot be expanded, or
                            // expands to other bytes than the disk lists
};

// Copies `source` to `destination` (an existing file is replaced, as
// platform::fs::ReplacingFile replaces it). A program (a source marked
// executable, or an ELF binary or script once expanded) arrives
// executable. The copy is made beside the destination and renamed over it
// once complete, so a failed copy leaves no truncated program and keeps
// the file that was there. With `expandedSha256` (lower-case hex), the
// expanded bytes must have that SHA-256, else the copy is damaged and
// nothing replaces the destination.
int CopyAndExpand(std::string_view source, std::string_view destination,
                  const std::string* expandedSha256 = nullptr);

}  // namespace setup
