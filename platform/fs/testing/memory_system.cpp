#include "platform/fs/testing/memory_system.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace platform::fs::testing {

namespace {

// Descriptors of the tree start here, far above any the process has, so
// that one handed to the real system by mistake fails instead of touching
// another file.
constexpr int kFirstFd = 0x40000000;
// The device number its files report.
constexpr dev_t kDevice = 0x6d656d;

// Lets a method set errno and return -1 in one statement; the value converts to ssize_t as well as
// int.
int Fail(int err) {
  errno = err;
  return -1;
}

// A folder's entries are found by hashing the name: a lookup hashes the
// part of the path as it stands (no string is made for it) and compares
// the one entry of that hash, where an ordered map would compare the name
// with several. Listings are in no particular order, as on the disk.
struct NameHash {
  using is_transparent = void;
  // With is_transparent here and std::equal_to<> in the map, find() accepts a string_view. Stored
  // names and looked-up names must go through this same function, or lookups would miss.
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

}  // namespace

// One file or folder. `content` is used by files and `children` by folders; `directory` tells
// which, and does not change after creation.
struct MemorySystem::Node {
  bool directory = false;
  mode_t mode = 0;  // permission bits
  uid_t uid = 0;
  gid_t gid = 0;
  ino_t inode = 0;
  std::time_t accessed = 0, modified = 0, changed = 0;
  std::string content;
  // Each key equals the child's own `name`, and the child's `parent` is this node. MakeEntry and
  // Rename keep the three in step, and PathOf relies on it.
  std::unordered_map<std::string, std::shared_ptr<Node>, NameHash, std::equal_to<>> children;
  // Where it is listed; nullptr once removed (and for the root, itself).
  Node* parent = nullptr;
  std::string name;
};

// One slot of files_. Streams keep a plain pointer to it, so it is reused after a close but not
// freed before the tree itself goes.
struct MemorySystem::OpenFile {
  MemorySystem* system = nullptr;  // for the stdio stream made over it
  int fd = -1;
  // Null marks the slot as free. While set, it keeps the file readable and writable even after
  // Unlink.
  std::shared_ptr<Node> node;
  int flags = 0;
  // May lie past the end of the content: Read then returns 0, and Write fills the gap.
  std::size_t offset = 0;
};

// What a path names: the folder its last part is in, that part, and the
// entry itself when it exists.
struct MemorySystem::Found {
  // Plain pointers into the tree, good only while the mutex is held.
  Node* folder = nullptr;
  // A view into the path given to Find, so that string must outlive the Found.
  std::string_view last;  // empty for "/"; "." or ".." as written
  Node* node = nullptr;
  std::shared_ptr<Node> held;  // keeps `node` when it is `folder`'s child
  bool trailingSlash = false;
};

namespace {

using Node = MemorySystem::Node;

// Fills a stat record from a node; the caller holds the mutex. Fields not set below, such as the
// nanoseconds, stay zero.
void Describe(const Node& node, struct stat* status) {
  std::memset(status, 0, sizeof *status);
  status->st_dev = kDevice;
  status->st_ino = node.inode;
  status->st_mode = (node.directory ? S_IFDIR : S_IFREG) | node.mode;
  // A folder counts its own entry, its "." and the ".." of each subfolder: one with two subfolders
  // and a file reports 4.
  status->st_nlink = node.directory ? 2 : 1;
  if (node.directory)
    for (const auto& [name, child] : node.children) status->st_nlink += child->directory ? 1 : 0;
  status->st_uid = node.uid;
  status->st_gid = node.gid;
  status->st_size = node.directory ? 4096 : static_cast<off_t>(node.content.size());
  status->st_blksize = 4096;
  // Rounds up to units of 512 bytes: 513 bytes give (513 + 511) / 512 = 2.
  status->st_blocks = (status->st_size + 511) / 512;
  status->st_atim.tv_sec = node.accessed;
  status->st_mtim.tv_sec = node.modified;
  status->st_ctim.tv_sec = node.changed;
}

// The owner's permission bits, as the kernel checks them for the owner;
// root may read and write anything and run what anyone may run.
bool Permits(const Node& node, int want, uid_t uid) {
  // For root only running a file can be refused: X_OK on mode 0644 fails, on 0755 it passes.
  // Folders always pass.
  if (uid == 0) return !(want & X_OK) || node.directory || (node.mode & 0111);
  if ((want & R_OK) && !(node.mode & S_IRUSR)) return false;
  if ((want & W_OK) && !(node.mode & S_IWUSR)) return false;
  if ((want & X_OK) && !(node.mode & S_IXUSR)) return false;
  return true;
}

// Climbs the parents from `node`; a node counts as within itself. The root is its own parent, so
// the climb must stop there or it would never end.
bool IsWithin(const Node* node, const Node* folder) {
  for (const Node* n = node; n; n = n->parent == n ? nullptr : n->parent)
    if (n == folder) return true;
  return false;
}

}  // namespace

MemorySystem::MemorySystem() {
  // umask can only be read by setting it, so it is set to 0 and put back at once. The tree keeps
  // this value; later changes of the process's umask do not reach it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  umask_ = mask;
  uid_ = ::geteuid();
  gid_ = ::getegid();
  root_ = std::make_shared<Node>();
  root_->directory = true;
  root_->mode = 0755;
  root_->uid = uid_;
  root_->gid = gid_;
  root_->inode = nextInode_++;
  root_->accessed = root_->modified = root_->changed = std::time(nullptr);
  // Makes ".." at the root stay at the root, and keeps the root distinct from a removed folder,
  // whose parent is null.
  root_->parent = root_.get();
  cwd_ = root_;
}

// A stream from Fdopen refers to an entry of files_, so it must be closed before the tree is
// destroyed.
MemorySystem::~MemorySystem() {
  // Folders point to their parents, not the other way round, so the tree
  // goes with the root; descriptors still open go with it.
  files_.clear();
}

// Walks `path` part by part and returns 0 or an error number, without touching errno. A missing
// last part is not an error: with only the folder /a present, "/a/b" gives folder /a, last "b" and
// a null node, which is what creating calls need, while "/a/b/c" gives ENOENT. The caller holds
// the mutex and must test found.node before using it.
int MemorySystem::Find(const char* path, Found& found) {
  if (path == nullptr) return EFAULT;
  const std::size_t length = std::strlen(path);
  if (length == 0) return ENOENT;
  // PATH_MAX counts the terminating zero, hence >= and not >.
  if (length >= PATH_MAX) return ENAMETOOLONG;
  const bool absolute = path[0] == '/';
  Node* start = absolute ? root_.get() : cwd_.get();
  if (start->parent == nullptr) return ENOENT;  // the current folder was removed
  const std::string_view rest(path, length);
  found = Found{};
  found.folder = start;
  // For "/" the loop below finds no part, so the root stays the node and `last` stays empty.
  found.node = start;
  // The entry that holds the node last found; `held` takes it once at the
  // end, not at every part of the path.
  const std::shared_ptr<Node>* holder = nullptr;
  std::size_t pos = 0;
  while (true) {
    while (pos < rest.size() && rest[pos] == '/') ++pos;
    if (pos >= rest.size()) break;
    // Only a folder can have another part after it.
    if (found.node == nullptr) return ENOENT;
    // Checked when a further part turns up, so a file may be the last part but not a middle one.
    if (!found.node->directory) return ENOTDIR;
    Node* folder = found.node;
    std::size_t end = rest.find('/', pos);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(pos, end - pos);
    if (part.size() > NAME_MAX) return ENAMETOOLONG;
    found.folder = folder;
    found.last = part;
    // Cleared for every part, so that "a/.." does not end up holding the entry of "a".
    holder = nullptr;
    if (part == ".") {
      found.node = folder;
    } else if (part == "..") {
      found.node = folder->parent ? folder->parent : folder;
    } else if (auto it = folder->children.find(part); it != folder->children.end()) {
      found.node = it->second.get();
      holder = &it->second;
    } else {
      found.node = nullptr;
    }
    pos = end;
  }
  // `holder` points into a folder's map, which cannot change while the mutex is held. It stays
  // null when the path ends in "." or "..", or names the root or nothing; callers that need
  // ownership then look the node up through its parent.
  if (holder) found.held = *holder;
  // "name/" names a folder.
  found.trailingSlash = !found.last.empty() && rest.back() == '/';
  if (found.trailingSlash && found.node && !found.node->directory) return ENOTDIR;
  return 0;
}

// Builds the absolute path by climbing to the root and joining the names in reverse. Returns an
// empty string if the node has been removed, which callers turn into ENOENT. Since each node
// stores only its own name, moving a folder changes the paths of everything below it at no cost.
std::string MemorySystem::PathOf(const Node* node) const {
  std::vector<const std::string*> names;
  for (const Node* n = node; n != root_.get(); n = n->parent) {
    if (n->parent == nullptr) return {};
    names.push_back(&n->name);
  }
  if (names.empty()) return "/";
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    out += '/';
    out += **it;
  }
  return out;
}

// Creates the node `found` describes and lists it in its folder. The caller must have seen
// found.node null and checked the folder's permissions: emplace would leave an existing entry in
// place and the new node unlisted.
std::shared_ptr<MemorySystem::Node> MemorySystem::MakeEntry(const Found& found, bool directory, mode_t mode) {
  auto node = std::make_shared<Node>();
  node->directory = directory;
  // Mode 0666 under a umask of 022 becomes 0644.
  node->mode = mode & ~umask_ & 07777;
  node->uid = uid_;
  node->gid = gid_;
  node->inode = nextInode_++;
  node->accessed = node->modified = node->changed = std::time(nullptr);
  node->parent = found.folder;
  node->name = std::string(found.last);
  found.folder->children.emplace(node->name, node);
  // Adding an entry is a change to the folder, so its times move too.
  found.folder->modified = found.folder->changed = node->modified;
  return node;
}

bool MemorySystem::SetCurrentDirectory(std::string_view path) { return Chdir(std::string(path).c_str()) == 0; }

int MemorySystem::Chdir(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  if (!found.node->directory) return Fail(ENOTDIR);
  if (!Permits(*found.node, X_OK, uid_)) return Fail(EACCES);
  if (found.node == root_.get()) {
    cwd_ = root_;
    return 0;
  }
  // Hold the folder itself: the walk only holds children.
  std::shared_ptr<Node> held = found.held;
  if (!held) {
    // "." or ".." at the end: find the folder's own entry in its parent.
    Node* parent = found.node->parent;
    held = parent->children.at(found.node->name);
  }
  cwd_ = std::move(held);
  return 0;
}

// Maps a descriptor to its slot: kFirstFd + 2 is files_[2]. Returns nullptr for numbers out of
// range and for closed slots, which callers report as EBADF. The caller holds the mutex.
MemorySystem::OpenFile* MemorySystem::Descriptor(int fd) {
  if (fd < kFirstFd) return nullptr;
  const std::size_t index = static_cast<std::size_t>(fd - kFirstFd);
  return index < files_.size() && files_[index]->node ? files_[index].get() : nullptr;
}

// Finds or creates the node, then gives it a slot. All checks come before the truncation, so a
// refused open leaves the content alone.
int MemorySystem::Open(const char* path, int flags, mode_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  const int access = flags & O_ACCMODE;
  const bool writes = access == O_WRONLY || access == O_RDWR;
  std::shared_ptr<Node> node = found.held;
  if (found.node == nullptr) {
    if (!(flags & O_CREAT)) return Fail(ENOENT);
    if (found.trailingSlash) return Fail(EISDIR);
    if (!Permits(*found.folder, W_OK | X_OK, uid_)) return Fail(EACCES);
    // The new file's own bits are not checked against `flags`, so a file created with mode 0400
    // can still be written through this descriptor.
    node = MakeEntry(found, false, mode);
  } else {
    if ((flags & O_CREAT) && (flags & O_EXCL)) return Fail(EEXIST);
    if (found.node->directory) {
      if (writes || (flags & O_CREAT)) return Fail(EISDIR);
    } else if (flags & O_DIRECTORY) {
      return Fail(ENOTDIR);
    }
    // O_RDWR asks for both rights, O_WRONLY for writing alone, anything else for reading.
    if (!Permits(*found.node, (access != O_WRONLY ? R_OK : 0) | (writes ? W_OK : 0), uid_)) return Fail(EACCES);
    if (!node) {
      // The folder itself ("/", "." or ".."): a folder is open for reading only.
      Node* self = found.node;
      // Find holds nothing for these, so the owning pointer is taken from the parent's entry.
      node = self == root_.get() ? root_ : self->parent->children.at(self->name);
    }
    if ((flags & O_TRUNC) && !node->directory && !node->content.empty()) {
      node->content.clear();
      node->modified = node->changed = std::time(nullptr);
    }
  }
  // The lowest free descriptor, as the kernel gives; its entry is kept
  // for the next open once closed.
  std::size_t slot = 0;
  while (slot < files_.size() && files_[slot]->node) ++slot;
  // The vector may move its elements when it grows; the unique_ptr keeps the OpenFile itself where
  // it is, which open streams depend on.
  if (slot == files_.size()) files_.push_back(std::make_unique<OpenFile>());
  OpenFile& file = *files_[slot];
  file.system = this;
  file.fd = kFirstFd + static_cast<int>(slot);
  file.node = std::move(node);
  file.flags = flags;
  file.offset = 0;
  return file.fd;
}

ssize_t MemorySystem::Read(int fd, void* buffer, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr || (file->flags & O_ACCMODE) == O_WRONLY) return Fail(EBADF);
  if (file->node->directory) return Fail(EISDIR);
  const std::string& content = file->node->content;
  // Covers the end of the file and an offset moved past it; without it the subtraction below would
  // wrap around.
  if (file->offset >= content.size()) return 0;
  const std::size_t n = std::min(size, content.size() - file->offset);
  std::memcpy(buffer, content.data() + file->offset, n);
  file->offset += n;
  return static_cast<ssize_t>(n);
}

ssize_t MemorySystem::Write(int fd, const void* buffer, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr || (file->flags & O_ACCMODE) == O_RDONLY) return Fail(EBADF);
  std::string& content = file->node->content;
  // Done at every write, so data lands at the end even if another descriptor has grown the file in
  // between.
  if (file->flags & O_APPEND) file->offset = content.size();
  // Returns before the times are touched: writing nothing is not a change.
  if (size == 0) return 0;
  if (file->offset == content.size()) {
    content.append(static_cast<const char*>(buffer), size);
  } else {
    // With 3 bytes of content, offset 10 and 2 bytes to write, the content grows to 12 and bytes 3
    // to 9 are zero.
    if (content.size() < file->offset + size) content.resize(file->offset + size);  // a gap reads as zeros
    std::memcpy(content.data() + file->offset, buffer, size);
  }
  file->offset += size;
  file->node->modified = file->node->changed = std::time(nullptr);
  return static_cast<ssize_t>(size);
}

int MemorySystem::Close(int fd) {
  // Declared before the lock, so it is destroyed after the unlock, and freeing a large file does
  // not hold up other threads.
  std::shared_ptr<Node> closing;  // a removed file goes once unlocked
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  closing = std::move(file->node);
  file->node.reset();
  return 0;
}

int MemorySystem::Fstat(int fd, struct stat* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  Describe(*file->node, status);
  return 0;
}

// Nothing needs flushing; only the descriptor is checked.
int MemorySystem::Fsync(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Descriptor(fd) ? 0 : Fail(EBADF);
}

int MemorySystem::Fchmod(int fd, mode_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  file->node->mode = mode & 07777;
  file->node->changed = std::time(nullptr);
  return 0;
}

// An id of -1 leaves that id as it is. Without root the owner must stay the same, and the group
// may only stay or become the group of the running user.
int MemorySystem::Fchown(int fd, uid_t owner, gid_t group) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  Node& node = *file->node;
  const bool ownerKept = owner == static_cast<uid_t>(-1) || owner == node.uid;
  const bool groupKept = group == static_cast<gid_t>(-1) || group == node.gid || group == gid_;
  if (uid_ != 0 && !(ownerKept && groupKept)) return Fail(EPERM);
  if (owner != static_cast<uid_t>(-1)) node.uid = owner;
  if (group != static_cast<gid_t>(-1)) node.gid = group;
  node.changed = std::time(nullptr);
  return 0;
}

// Moves the offset as lseek does and writes the resulting position back through `offset`, as
// fopencookie demands of its seek function. The caller holds the mutex. Going past the end is
// allowed, going before the start is EINVAL.
int MemorySystem::LockedSeek(int fd, off64_t* offset, int whence) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(file->offset);
  else if (whence == SEEK_END) base = static_cast<off64_t>(file->node->content.size());
  else if (whence != SEEK_SET) return Fail(EINVAL);
  const off64_t to = base + *offset;
  if (to < 0) return Fail(EINVAL);
  file->offset = static_cast<std::size_t>(to);
  *offset = to;
  return 0;
}

// The cookie is the OpenFile that Fdopen passed. Read takes the mutex itself, so it must not be
// held here.
ssize_t MemorySystem::StreamRead(void* cookie, char* buffer, std::size_t size) {
  auto* file = static_cast<OpenFile*>(cookie);
  return file->system->Read(file->fd, buffer, size);
}

ssize_t MemorySystem::StreamWrite(void* cookie, const char* buffer, std::size_t size) {
  auto* file = static_cast<OpenFile*>(cookie);
  // stdio takes 0 for a failed write.
  ssize_t n = file->system->Write(file->fd, buffer, size);
  return n < 0 ? 0 : n;
}

int MemorySystem::StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<OpenFile*>(cookie);
  // LockedSeek does not lock, so it is done here.
  std::lock_guard<std::mutex> lock(file->system->mutex_);
  return file->system->LockedSeek(file->fd, offset, whence);
}

// Runs from fclose and frees the slot, so the descriptor must not be closed separately as well.
int MemorySystem::StreamClose(void* cookie) {
  auto* file = static_cast<OpenFile*>(cookie);
  return file->system->Close(file->fd);
}

// Checks the descriptor and mode under the lock, then builds a stream whose callbacks come back to
// this tree. A "w" mode does not empty the file here; only O_TRUNC in Open does.
std::FILE* MemorySystem::Fdopen(int fd, const char* mode) {
  OpenFile* file;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file = Descriptor(fd);
    if (file == nullptr) {
      errno = EBADF;
      return nullptr;
    }
    // The stream may not do more than the descriptor allows.
    const int access = file->flags & O_ACCMODE;
    // "r" only reads, "w" and "a" only write, and a "+" anywhere makes it both.
    const bool reads = mode[0] == 'r' || std::strchr(mode, '+');
    const bool writes = mode[0] != 'r' || std::strchr(mode, '+');
    if ((reads && access == O_WRONLY) || (writes && access == O_RDONLY)) {
      errno = EINVAL;
      return nullptr;
    }
  }
  cookie_io_functions_t functions{};
  functions.read = StreamRead;
  functions.write = StreamWrite;
  functions.seek = StreamSeek;
  functions.close = StreamClose;
  // The descriptor's own offset is where the stream starts, as with fdopen.
  return ::fopencookie(file, mode, functions);
}

int MemorySystem::Stat(const char* path, struct stat* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  Describe(*found.node, status);
  return 0;
}

// With no symbolic links in the tree, both calls see the same entry.
int MemorySystem::Lstat(const char* path, struct stat* status) { return Stat(path, status); }

ssize_t MemorySystem::Readlink(const char* path, char*, std::size_t) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  // EINVAL is what readlink gives for an entry that is not a link.
  return Fail(found.node == nullptr ? ENOENT : EINVAL);
}

int MemorySystem::Access(const char* path, int mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  // F_OK is 0 and asks for no right, so an entry that exists passes.
  return Permits(*found.node, mode, uid_) ? 0 : Fail(EACCES);
}

int MemorySystem::FaccessAt(int dirFd, const char* path, int mode, int) {
  // Folders cannot be used as a base for relative paths; an absolute path does not depend on
  // `dirFd`.
  if (dirFd != AT_FDCWD && (path == nullptr || path[0] != '/')) return Fail(EBADF);
  return Access(path, mode);
}

int MemorySystem::Utime(const char* path, const struct utimbuf* times) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  const std::time_t now = std::time(nullptr);
  // Null `times` means now, as with utime. The change time is always now and cannot be chosen.
  found.node->accessed = times ? times->actime : now;
  found.node->modified = times ? times->modtime : now;
  found.node->changed = now;
  return 0;
}

int MemorySystem::Statvfs(const char* path, struct statvfs* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  std::memset(status, 0, sizeof *status);
  status->f_bsize = status->f_frsize = 4096;
  status->f_blocks = status->f_bfree = status->f_bavail = 1u << 20;  // 4 GiB, all free
  status->f_files = status->f_ffree = status->f_favail = 1u << 20;
  status->f_fsid = kDevice;
  status->f_namemax = NAME_MAX;
  return 0;
}

char* MemorySystem::Realpath(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) {
    errno = err;
    return nullptr;
  }
  if (found.node == nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  // Rebuilt from the nodes, so "/a/../b//c" comes out as "/b/c".
  const std::string real = PathOf(found.node);
  if (real.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // strdup allocates with malloc, which matches the caller's free.
  return ::strdup(real.c_str());
}

// Appends to `names`, as the real one does, and needs read permission on the folder.
int MemorySystem::ListNames(const char* dir, std::vector<std::string>& names) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(dir, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  if (!found.node->directory) return Fail(ENOTDIR);
  if (!Permits(*found.node, R_OK, uid_)) return Fail(EACCES);
  for (const auto& [name, child] : found.node->children) names.push_back(name);
  return 0;
}

// A trailing slash is accepted, since the new entry is a folder. A missing parent has already
// failed in Find.
int MemorySystem::Mkdir(const char* path, mode_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node != nullptr) return Fail(EEXIST);
  if (!Permits(*found.folder, W_OK | X_OK, uid_)) return Fail(EACCES);
  MakeEntry(found, true, mode);
  return 0;
}

int MemorySystem::Rmdir(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  if (!found.node->directory) return Fail(ENOTDIR);
  // These two come before the removal because `last` is then not the name under which the folder
  // is listed.
  if (found.last == ".") return Fail(EINVAL);
  if (found.last == "..") return Fail(ENOTEMPTY);
  if (found.node == root_.get()) return Fail(EBUSY);
  if (!found.node->children.empty()) return Fail(ENOTEMPTY);
  if (!Permits(*found.folder, W_OK | X_OK, uid_)) return Fail(EACCES);
  // The mark of a removed node: if this was the current folder, relative paths and Getcwd give
  // ENOENT from now on.
  found.node->parent = nullptr;
  // Erased through an iterator because find() takes the string_view directly; found.held keeps the
  // node alive until the method ends.
  found.folder->children.erase(found.folder->children.find(found.last));
  found.folder->modified = found.folder->changed = std::time(nullptr);
  return 0;
}

// Overwrites the last six characters with a candidate name and tries to create it, up to 1000
// times. Only EEXIST leads to another try; any other error, such as a missing parent, would come
// back each time.
char* MemorySystem::Mkdtemp(char* pattern) {
  const std::size_t length = pattern ? std::strlen(pattern) : 0;
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    unsigned long n = nextInode_ * 2654435761u + attempt;
    // Writes n in base 62, lowest digit first: n = 64 gives "CBAAAA". Each attempt adds one to n,
    // so the first letter changes from one try to the next.
    for (std::size_t i = length - 6; i < length; ++i, n /= 62) pattern[i] = kLetters[n % 62];
    // Mkdir locks the mutex, so this method must not hold it.
    if (Mkdir(pattern, 0700) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  errno = EEXIST;
  return nullptr;
}

// Takes the file out of its folder only. Open descriptors share the node and go on reading and
// writing it; the content goes with the last of them.
int MemorySystem::Unlink(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found found;
  if (int err = Find(path, found); err != 0) return Fail(err);
  if (found.node == nullptr) return Fail(ENOENT);
  if (found.node->directory) return Fail(EISDIR);
  if (!Permits(*found.folder, W_OK | X_OK, uid_)) return Fail(EACCES);
  found.node->parent = nullptr;
  found.folder->children.erase(found.folder->children.find(found.last));
  found.folder->modified = found.folder->changed = std::time(nullptr);
  return 0;
}

// Makes every check first and then relinks the node, all under one lock, so no other call sees the
// entry missing or listed twice.
int MemorySystem::Rename(const char* from, const char* to) {
  std::lock_guard<std::mutex> lock(mutex_);
  Found source, target;
  if (int err = Find(from, source); err != 0) return Fail(err);
  if (source.node == nullptr) return Fail(ENOENT);
  if (int err = Find(to, target); err != 0) return Fail(err);
  if (source.last.empty() || source.last == "." || source.last == ".." || target.last.empty() ||
      target.last == "." || target.last == "..")
    return Fail(EBUSY);
  Node* moving = source.node;
  // Both paths lead to the same entry. Going on would erase it as the source and then look for it
  // again as the target.
  if (target.node == moving) return 0;
  if (target.trailingSlash && !moving->directory) return Fail(ENOTDIR);
  if (target.node != nullptr) {
    if (moving->directory && !target.node->directory) return Fail(ENOTDIR);
    if (!moving->directory && target.node->directory) return Fail(EISDIR);
    if (target.node->directory && !target.node->children.empty()) return Fail(ENOTEMPTY);
  }
  // Moving /a to /a/b/c would hang the folder below itself, cut off from the root.
  if (moving->directory && IsWithin(target.folder, moving)) return Fail(EINVAL);
  if (!Permits(*source.folder, W_OK | X_OK, uid_) || !Permits(*target.folder, W_OK | X_OK, uid_))
    return Fail(EACCES);
  // Keeps the node alive once its old entry is erased.
  std::shared_ptr<Node> held = source.held;
  source.folder->children.erase(source.folder->children.find(source.last));
  const std::string name(target.last);
  // The old target must go first, since emplace does not replace an existing entry. Whoever has it
  // open keeps its content.
  if (target.node != nullptr) {
    target.node->parent = nullptr;
    target.folder->children.erase(target.folder->children.find(name));
  }
  held->parent = target.folder;
  held->name = name;
  const std::time_t now = std::time(nullptr);
  // The content did not change, so `modified` stays; a rename counts only for the change time.
  held->changed = now;
  source.folder->modified = source.folder->changed = now;
  target.folder->modified = target.folder->changed = now;
  target.folder->children.emplace(name, std::move(held));
  return 0;
}

char* MemorySystem::Getcwd(char* buffer, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string path = PathOf(cwd_.get());
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  if (buffer == nullptr) {
    // The terminating zero needs room too: "/tmp" has 4 characters and needs a size of 5. A size
    // of 0 with a null buffer means as much as needed.
    if (size != 0 && size <= path.size()) {
      errno = ERANGE;
      return nullptr;
    }
    return ::strdup(path.c_str());
  }
  if (size == 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (size <= path.size()) {
    errno = ERANGE;
    return nullptr;
  }
  // The extra byte is the terminating zero.
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return buffer;
}

}  // namespace platform::fs::testing
