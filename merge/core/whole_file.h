// Reads a file whole into the block of its record.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "merge/core/file_record.h"
#include "platform/fs/fs.h"

namespace songweld {

// A file opened to be read whole: its length and which file it is (two
// names of one file, by case, by link or by folder, give the same device
// and inode).
struct OpenedFile {
  platform::fs::File file;
  std::uint64_t length = 0;
  bool identified = false;  // device and inode are known
  dev_t device = 0;
  ino_t inode = 0;
};

// Opens the file named by `file.path` for a whole read. Only regular
// files are opened (a pipe or device would never end or has no length):
// anything else cannot be opened. -101 when it cannot be opened.
int OpenWholeFile(const FileRecord& file, OpenedFile& opened);

// Reads the opened file into a new block of `file`; sets `data` and
// `size` and closes the file. -100 no block, -102 read short.
int ReadOpenedFile(FileRecord& file, OpenedFile& opened);

// Both: reads the file named by `file.path` into a new block. The name
// becomes current first. -101 not opened, -100 no block, -102 read short.
int ReadWholeFile(FileRecord& file);

}  // namespace songweld
