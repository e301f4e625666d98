// Reads a file whole into the block of its record.
#pragma once

#include "merge/core/file_record.h"

namespace songweld {

// Reads the file named by `file.path` into a new block; sets `data` and
// `size`. The name becomes current first. Only regular files are read
// (a pipe or device would never end or has no length): anything else
// cannot be opened. -101 not opened, -100 no block, -102 read short.
int ReadWholeFile(FileRecord& file);

}  // namespace songweld
