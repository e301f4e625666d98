// What the help client and the help viewer say to each other: the help
// commands, the request line sent over the viewer's local socket, and where
// that socket lives. One viewer process serves one help file; its socket is
// named after the file's canonical path, in the user's runtime directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::help {

// Help commands, numbered as the classic help engine numbers them.
inline constexpr unsigned kHelpContext = 1;      // data: a context number
inline constexpr unsigned kHelpQuit = 2;         // the caller no longer needs help
inline constexpr unsigned kHelpContents = 3;     // the contents (also "index")
inline constexpr unsigned kHelpIndex = 3;
inline constexpr unsigned kHelpHelpOnHelp = 4;   // how to use help
inline constexpr unsigned kHelpKey = 0x101;      // data: a keyword, exact
inline constexpr unsigned kHelpPartialKey = 0x105;  // data: the start of a keyword
// Not a help command: asks the viewer what it shows (used by tests and tools).
inline constexpr unsigned kViewerStatus = 0;

bool IsKnownCommand(unsigned command);

struct Request {
  unsigned command = kHelpContents;
  std::uint32_t context = 0;
  std::string key;       // UTF-8
  std::string language;  // "en", "ja" or empty (keep the viewer's)
};

// One line, ending in '\n'. The key is percent-encoded so that blanks,
// line ends and any other bytes survive.
std::string EncodeRequest(const Request& request);
// The inverse; nullopt for anything that is not a well-formed request.
std::optional<Request> DecodeRequest(std::string_view line);

// The longest request or reply line either side accepts.
inline constexpr std::size_t kMaxLineLength = 4096;

// Percent-encoding of everything but printable ASCII other than '%'.
std::string PercentEncode(std::string_view bytes);
std::optional<std::string> PercentDecode(std::string_view text);

// The absolute path that names a help file for the viewer: matched
// ignoring case where the exact spelling does not exist, and with symbolic
// links and "." and ".." resolved as far as the path exists.
std::string CanonicalHelpPath(std::string_view helpFile);

// The directory for the viewers' sockets: $XDG_RUNTIME_DIR when it is set,
// else a directory of our own under the temporary directory, created
// owner-only. Empty when no safe directory can be had (it must be a
// directory owned by this user that no one else can write).
std::string RuntimeDirectory();

// The socket of the viewer of a help file (pass CanonicalHelpPath's
// result). Empty when there is no runtime directory or the path would be
// too long for a local socket.
std::string SocketPath(std::string_view canonicalHelpPath);

}  // namespace platform::help
