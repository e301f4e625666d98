#include "composer/core/documents/recovery.h"

#include <array>

#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/settings/settings.h"
#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

constexpr std::string_view kDocumentKeyword = "document";
constexpr std::string_view kFileScheme = "file://";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsUnreservedByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string RecoveryFilePath() { return JoinPath(JoinPath(fs::XdgDataHome(), "quavlet"), "unsaved.qvl"); }

std::string FileUri(std::string_view path) {
  std::string uri(kFileScheme);
  uri.reserve(uri.size() + path.size());
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreservedByte(byte)) {
      uri += c;
    } else {
      uri += '%';
      uri += kHexDigits[byte >> 4];
      uri += kHexDigits[byte & 0x0F];
    }
  }
  return uri;
}

std::string FileUriPath(std::string_view uri) {
  if (uri.substr(0, kFileScheme.size()) != kFileScheme) return {};
  uri.remove_prefix(kFileScheme.size());
  std::string path;
  path.reserve(uri.size());
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    const int high = i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(uri[i + 2]) : -1;
    if (low < 0) return {};
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // A name the file system could hold, of a document of its own.
  if (!IsAbsolutePath(path) || path.find('\0') != std::string::npos) return {};
  return path;
}

bool KeepRecoveryCopy(const CoreState& state, int tempo, std::string_view document) {
  std::string text;
  if (!document.empty()) text = "@ " + std::string(kDocumentKeyword) + " \"" + FileUri(document) + "\"\r\n";
  // The song's text leaves it unsaved, as it is. An empty map gives -1 but
  // still a document (a changed title or tempo).
  const std::size_t songStart = text.size();
  SongText(text, kSaveDocument, state.song, state.settings, tempo, state.Reporter());
  if (text.size() == songStart) return false;
  std::string path = RecoveryFilePath();
  return fs::MakeDirectories(fs::FolderOf(path), fs::Target::kAsGiven) &&
         fs::WriteFileAtomic(path, text, fs::Target::kAsGiven);
}

bool HasRecoveryCopy() { return fs::IsFile(RecoveryFilePath()); }

void DeleteRecoveryCopy() { fs::RemoveFile(RecoveryFilePath()); }

std::string KeptDocumentName(std::string_view text) {
  // The copy writes the line first; reading stops where a document's
  // reading would (a Standard MIDI File's header).
  std::array<std::string_view, 3> fields;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, 4) == "MThd") break;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    GetFields(line, fields);
    if (fields[0] == "@" && fields[1] == kDocumentKeyword) return FileUriPath(fields[2]);
  }
  return {};
}

std::string RecoveryCopyDocument() {
  std::string text;
  if (!fs::ReadFile(RecoveryFilePath(), text)) return {};
  return KeptDocumentName(text);
}

std::string KeptSongQuestion(const Texts& texts, std::string_view document) {
  std::string question = texts.MsgKeptUntitledSong;
  if (!document.empty()) {
    question = texts.MsgKeptNamedSong;
    const std::size_t slot = question.find("%s");
    if (slot != std::string::npos) question.replace(slot, 2, std::string(document));
  }
  return question + "\n" + texts.MsgKeptSongDiscarded;
}

}  // namespace composer::core
