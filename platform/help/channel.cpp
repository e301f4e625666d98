#include "platform/help/channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/help/helpfile.h"

namespace platform::help {
namespace {

constexpr std::string_view kRequestTag = "WINHELP1";

// The words between single blanks; the splitting stops once there are
// more than `limit`, as a longer list is refused anyway.
std::vector<std::string_view> SplitBlanks(std::string_view line, std::size_t limit) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  // With a limit of 5 this yields at most six words, enough for the caller to see that there are
  // too many. Two blanks in a row give an empty word, while a blank at the very end gives none.
  while (pos < line.size() && words.size() <= limit) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

bool IsSafeDirectory(const std::string& dir) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test below.
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool IsKnownCommand(unsigned command) {
  // kHelpIndex has the same value as kHelpContents, so a case of its own would not compile.
  switch (command) {
    case kViewerStatus:
    case kHelpContext:
    case kHelpQuit:
    case kHelpContents:
    case kHelpHelpOnHelp:
    case kHelpKey:
    case kHelpPartialKey:
      return true;
    default:
      return false;
  }
}

std::string PercentEncode(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would give a negative index into
    // kHex. As unsigned, 0xE3 becomes "%E3".
    auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && u != '%') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be inside the text: in "%41" i + 2 is 2 and the size 3, while "%4" is
    // refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hex(text[i + 1]);
    int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

std::string EncodeRequest(const Request& request) {
  std::string line(kRequestTag);
  line += ' ' + std::to_string(request.command);
  line += ' ' + std::to_string(request.context);
  // The "-" holds the place of an empty field, as the decoder insists on five words. A keyword
  // request for 音 in Japanese reads "WINHELP1 257 0 ja %E9%9F%B3".
  line += ' ' + (request.language.empty() ? std::string("-") : PercentEncode(request.language));
  line += ' ' + (request.key.empty() ? std::string("-") : PercentEncode(request.key));
  line += '\n';
  return line;
}

std::optional<Request> DecodeRequest(std::string_view line) {
  if (line.size() > kMaxLineLength) return std::nullopt;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  auto words = SplitBlanks(line, 5);
  if (words.size() != 5 || words[0] != kRequestTag) return std::nullopt;
  Request request;
  auto command = ParseContextNumber(words[1]);
  auto context = ParseContextNumber(words[2]);
  // The numbers are plain decimal digits that fit 32 bits; a sign or a hexadecimal form is
  // refused.
  if (!command || !context || !IsKnownCommand(*command)) return std::nullopt;
  request.command = *command;
  request.context = *context;
  if (words[3] != "-") {
    auto language = PercentDecode(words[3]);
    // The length is checked after decoding, so it counts real bytes and not the three characters
    // of an escape.
    if (!language || language->empty() || language->size() > 8) return std::nullopt;
    for (char c : *language) {
      if (c < 'a' || c > 'z') return std::nullopt;
    }
    request.language = *language;
  }
  if (words[4] != "-") {
    auto key = PercentDecode(words[4]);
    if (!key) return std::nullopt;
    request.key = *key;
  }
  return request;
}

std::string CanonicalHelpPath(std::string_view helpFile) {
  std::string path = fs::Resolve(helpFile);
  if (!fs::IsAbsolute(path)) path = fs::PathIn(fs::CurrentDirectory(), path);
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::filesystem::path(path).lexically_normal().string();
  return canonical.string();
}

std::string RuntimeDirectory() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
    std::string dir(xdg);
    if (IsSafeDirectory(dir)) return dir;
    return {};
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  std::string dir = fs::PathIn(base, "quavlet-" + std::to_string(getuid()));
  mkdir(dir.c_str(), 0700);  // fails harmlessly when it exists; checked below
  return IsSafeDirectory(dir) ? dir : std::string();
}

std::string SocketPath(std::string_view canonicalHelpPath) {
  std::string dir = RuntimeDirectory();
  if (dir.empty()) return {};
  // FNV-1a 64 of the path names the viewer of that one file.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : canonicalHelpPath) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "winhelp-%016llx", static_cast<unsigned long long>(hash));
  std::string path = fs::PathIn(dir, name);
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

}  // namespace platform::help
