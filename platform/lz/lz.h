// LZ expansion of distribution files: the LZOpenFile / LZCopy / LZClose trio.
//
// A file opened for reading that is SZDD-compressed (the "SZDD" format made
// by COMPRESS.EXE or mscompress, also its QBasic variant) is expanded by
// LZCopy; any other file is copied unchanged. Handles are small positive
// numbers; every failure is one of the negative LZ error numbers below.
#pragma once

#include <string_view>

namespace platform::lz {

// Open styles (the OF_ flags that matter here).
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_CREATE = 0x1000;

// LZ error numbers.
constexpr int LZERROR_BADINHANDLE = -1;   // source cannot be opened / bad source handle
constexpr int LZERROR_BADOUTHANDLE = -2;  // destination cannot be created / bad handle
constexpr int LZERROR_READ = -3;          // source unreadable, truncated or corrupt
constexpr int LZERROR_WRITE = -4;         // destination cannot be written (disk full)
constexpr int LZERROR_GLOBALLOC = -5;     // working memory cannot be allocated
constexpr int LZERROR_GLOBLOCK = -6;      // working memory cannot be locked
constexpr int LZERROR_BADVALUE = -7;      // an argument out of range
constexpr int LZERROR_UNKNOWNALG = -8;    // compressed with an algorithm we do not know

// Opens `path` (through platform::fs, so case-insensitive resolution
// applies). OF_READ opens an existing file for reading; OF_CREATE creates
// the file or empties an existing one, for writing; OF_WRITE opens an
// existing file for writing. Returns a handle (> 0) or a negative LZ error:
// LZERROR_BADINHANDLE when a file cannot be opened for reading,
// LZERROR_BADOUTHANDLE when it cannot be opened for writing,
// LZERROR_BADVALUE for an unknown style.
int LZOpenFile(std::string_view path, int style);

// Copies the whole source (a read handle) into the destination (a write
// handle), expanding it when it is compressed. Returns the number of bytes
// written, or a negative LZ error. A compressed file that ends early or
// expands to fewer bytes than its header announces is LZERROR_READ.
long LZCopy(int source, int destination);

// Closes a handle; an unknown handle is ignored.
void LZClose(int handle);

// True when the file at `path` begins with an SZDD signature.
bool IsCompressed(std::string_view path);

}  // namespace platform::lz
