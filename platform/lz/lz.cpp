#include "platform/lz/lz.h"

#include <mspack.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/fs/fs.h"

namespace platform::lz {
namespace {

struct Handle {
  platform::fs::File file;
  bool forWriting = false;
};

std::mutex gMutex;
std::map<int, std::unique_ptr<Handle>> gHandles;
int gNextHandle = 1;

Handle* Find(int handle) {
  auto it = gHandles.find(handle);
  return it == gHandles.end() ? nullptr : it->second.get();
}

constexpr unsigned char kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned char kQbasicMagic[8] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};

enum class Kind { kPlain, kSzdd, kTruncatedHeader, kUnknownAlgorithm };

// What the first bytes of a file say about it.
Kind Classify(const unsigned char* head, std::size_t size) {
  if (size >= 8 && std::memcmp(head, kQbasicMagic, 8) == 0)
    return size >= 12 ? Kind::kSzdd : Kind::kTruncatedHeader;
  if (size >= 8 && std::memcmp(head, kSzddMagic, 8) == 0) {
    if (size < 14) return Kind::kTruncatedHeader;
    return head[8] == 'A' ? Kind::kSzdd : Kind::kUnknownAlgorithm;
  }
  return Kind::kPlain;
}

// libmspack does all its I/O through this table; we hand it the two files
// we already hold open, so nothing is opened behind platform::fs's back.
struct StreamFile {
  mspack_file base{};
  std::FILE* handle = nullptr;
  long long passed = 0;  // output: bytes handed to the stream
  long long limit = -1;  // output: bytes kept at most (the announced length)
  bool failed = false;
  // Output: the expander hands over one byte at a time; they are passed on
  // to the stream a piece at a time. (Left unset: only what was put in
  // is read.)
  char pending[4096];
  // The next byte goes to `cursor`; bytes may go in as they come while it
  // is short of `stop`, which is where `pending` ends or the announced
  // length is reached. Kept as pointers, so that the test per byte is one
  // pointer comparison.
  char* cursor = pending;
  char* stop = pending;
  // Past the announced length: what comes is dropped.
  bool dropping = false;
};

std::size_t PendingSize(const StreamFile* f) { return static_cast<std::size_t>(f->cursor - f->pending); }

// Bytes kept so far, in the stream or still held back.
long long Written(const StreamFile* f) { return f->passed + static_cast<long long>(PendingSize(f)); }

void UpdateRoom(StreamFile* f) {
  long long room = static_cast<long long>(sizeof f->pending - PendingSize(f));
  if (f->limit >= 0) room = std::min(room, f->limit - Written(f));
  f->stop = f->cursor + std::max(room, 0LL);
  f->dropping = f->limit >= 0 && Written(f) >= f->limit;
}

// Passes the bytes held back to the stream; false (and `failed`) when it
// cannot take them.
bool FlushPending(StreamFile* f) {
  const std::size_t n = PendingSize(f);
  if (n == 0) return !f->failed;
  f->passed += static_cast<long long>(n);
  f->cursor = f->pending;
  if (std::fwrite(f->pending, 1, n, f->handle) != n) f->failed = true;
  UpdateRoom(f);
  return !f->failed;
}

struct StreamSystem {
  mspack_system base{};
  StreamFile input;
  StreamFile output;
};

mspack_file* SysOpen(mspack_system* self, const char* name, int /*mode*/) {
  auto* sys = reinterpret_cast<StreamSystem*>(self);
  if (std::strcmp(name, "in") == 0) return &sys->input.base;
  if (std::strcmp(name, "out") == 0) return &sys->output.base;
  return nullptr;
}

void SysClose(mspack_file*) {}

int SysRead(mspack_file* file, void* buffer, int bytes) {
  auto* f = reinterpret_cast<StreamFile*>(file);
  if (bytes < 0) return -1;
  std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(bytes), f->handle);
  if (n == 0 && std::ferror(f->handle)) return -1;
  return static_cast<int>(n);
}

// SysWrite for what does not fit the quick way: a longer piece, the end
// of the piece held back, the announced length.
[[gnu::noinline]] int WriteHeldBack(StreamFile* f, const void* buffer, int bytes) {
  if (bytes < 0) return -1;
  long long keep = bytes;
  if (f->limit >= 0 && Written(f) + keep > f->limit) keep = f->limit - Written(f);
  if (keep <= 0) return bytes;
  const auto* from = static_cast<const char*>(buffer);
  std::size_t left = static_cast<std::size_t>(keep);
  while (left > 0) {
    if (PendingSize(f) == sizeof f->pending && !FlushPending(f)) return -1;
    const std::size_t n = std::min(left, sizeof f->pending - PendingSize(f));
    std::memcpy(f->cursor, from, n);
    f->cursor += n;
    from += n;
    left -= n;
  }
  UpdateRoom(f);
  return bytes;
}

int SysWrite(mspack_file* file, void* buffer, int bytes) {
  auto* f = reinterpret_cast<StreamFile*>(file);
  // The expander's one byte at a time, while it fits.
  if (f->cursor != f->stop && bytes == 1) {
    *f->cursor++ = *static_cast<const char*>(buffer);
    return 1;
  }
  if (f->dropping && bytes == 1) return 1;
  return WriteHeldBack(f, buffer, bytes);
}

int SysSeek(mspack_file* file, off_t offset, int mode) {
  auto* f = reinterpret_cast<StreamFile*>(file);
  if (!FlushPending(f)) return -1;
  int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
               : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                             : SEEK_END;
  return fseeko(f->handle, offset, whence) == 0 ? 0 : -1;
}

off_t SysTell(mspack_file* file) {
  auto* f = reinterpret_cast<StreamFile*>(file);
  if (!FlushPending(f)) return -1;
  return ftello(f->handle);
}

void SysMessage(mspack_file*, const char*, ...) {}

void* SysAlloc(mspack_system*, std::size_t bytes) { return std::malloc(bytes); }
void SysFree(void* p) { std::free(p); }
void SysCopy(void* src, void* dst, std::size_t bytes) { std::memmove(dst, src, bytes); }

int FromMspackError(int err) {
  switch (err) {
    case MSPACK_ERR_OK: return 0;
    case MSPACK_ERR_NOMEMORY: return LZERROR_GLOBALLOC;
    case MSPACK_ERR_WRITE: return LZERROR_WRITE;
    case MSPACK_ERR_OPEN: return LZERROR_BADINHANDLE;
    default: return LZERROR_READ;
  }
}

long ExpandSzdd(std::FILE* in, std::FILE* out) {
  StreamSystem sys;
  sys.base.open = SysOpen;
  sys.base.close = SysClose;
  sys.base.read = SysRead;
  sys.base.write = SysWrite;
  sys.base.seek = SysSeek;
  sys.base.tell = SysTell;
  sys.base.message = SysMessage;
  sys.base.alloc = SysAlloc;
  sys.base.free = SysFree;
  sys.base.copy = SysCopy;
  sys.base.null_ptr = nullptr;
  sys.input.handle = in;
  sys.output.handle = out;

  msszdd_decompressor* d = mspack_create_szdd_decompressor(&sys.base);
  if (d == nullptr) return LZERROR_GLOBALLOC;
  long result;
  msszddd_header* header = d->open(d, "in");
  if (header == nullptr) {
    result = FromMspackError(d->last_error(d));
  } else {
    sys.output.limit = static_cast<long long>(header->length);
    UpdateRoom(&sys.output);
    int err = d->extract(d, header, "out");
    // What was expanded reaches the stream whatever came of it.
    if (!FlushPending(&sys.output) && err == MSPACK_ERR_OK) err = MSPACK_ERR_WRITE;
    if (err != MSPACK_ERR_OK)
      result = sys.output.failed ? LZERROR_WRITE : FromMspackError(err);
    else if (Written(&sys.output) < sys.output.limit)
      result = LZERROR_READ;  // the compressed data ended early
    else
      result = static_cast<long>(Written(&sys.output));
    d->close(d, header);
  }
  mspack_destroy_szdd_decompressor(d);
  return result;
}

long CopyPlain(std::FILE* in, std::FILE* out) {
  // One buffer for every copy, rather than 64 KiB of stack made ready at
  // each call: copies never overlap, LZCopy holds gMutex throughout.
  static char buffer[65536];
  long total = 0;
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n == 0) break;
    if (std::fwrite(buffer, 1, n, out) != n) return LZERROR_WRITE;
    total += static_cast<long>(n);
  }
  if (std::ferror(in)) return LZERROR_READ;
  return total;
}

}  // namespace

int LZOpenFile(std::string_view path, int style) {
  auto handle = std::make_unique<Handle>();
  using Mode = platform::fs::File::Mode;
  bool ok;
  if (style == OF_READ) {
    ok = handle->file.Open(path, Mode::kRead) && platform::fs::IsFile(handle->file.path());
    if (!ok) return LZERROR_BADINHANDLE;
  } else if ((style & ~(OF_CREATE | OF_WRITE)) != 0) {
    return LZERROR_BADVALUE;
  } else {
    handle->forWriting = true;
    if (style & OF_CREATE) {
      ok = handle->file.Open(path, Mode::kWrite);
    } else {
      ok = platform::fs::IsFile(path) && handle->file.Open(path, Mode::kReadWrite);
    }
    if (!ok) return LZERROR_BADOUTHANDLE;
  }
  std::lock_guard<std::mutex> lock(gMutex);
  if (gNextHandle <= 0) gNextHandle = 1;
  while (gHandles.count(gNextHandle)) ++gNextHandle;
  int id = gNextHandle++;
  gHandles[id] = std::move(handle);
  return id;
}

long LZCopy(int source, int destination) {
  std::lock_guard<std::mutex> lock(gMutex);
  Handle* in = Find(source);
  if (in == nullptr || in->forWriting) return LZERROR_BADINHANDLE;
  Handle* out = Find(destination);
  if (out == nullptr || !out->forWriting || out == in) return LZERROR_BADOUTHANDLE;
  std::FILE* inFile = in->file.handle();
  std::FILE* outFile = out->file.handle();

  unsigned char head[14];
  if (fseeko(inFile, 0, SEEK_SET) != 0) return LZERROR_READ;
  std::size_t got = std::fread(head, 1, sizeof head, inFile);
  if (std::ferror(inFile) || fseeko(inFile, 0, SEEK_SET) != 0) return LZERROR_READ;

  long result = LZERROR_READ;
  switch (Classify(head, got)) {
    case Kind::kTruncatedHeader: return LZERROR_READ;
    case Kind::kUnknownAlgorithm: return LZERROR_UNKNOWNALG;
    case Kind::kSzdd: result = ExpandSzdd(inFile, outFile); break;
    case Kind::kPlain: result = CopyPlain(inFile, outFile); break;
  }
  if (std::fflush(outFile) != 0 && result >= 0) result = LZERROR_WRITE;
  return result;
}

void LZClose(int handle) {
  std::unique_ptr<Handle> closing;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gHandles.find(handle);
    if (it == gHandles.end()) return;
    closing = std::move(it->second);
    gHandles.erase(it);
  }
  closing->file.Close();
}

bool IsCompressed(std::string_view path) {
  std::string head;
  if (!platform::fs::ReadFilePrefix(path, 14, head)) return false;
  Kind kind = Classify(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  return kind != Kind::kPlain;
}

}  // namespace platform::lz
