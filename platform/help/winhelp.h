// The help call of Quavlet's programs: opens a help file in the `winhelp`
// viewer at its contents, at the topic of a context number or at its
// keyword search, and closes the viewer when the caller is done with it.
//
// When no viewer shows the file yet, the viewer is started from the
// caller's executable directory and the call returns once it is up. When
// one does, it is told what to show through its local socket. No widgets:
// the call can be made from any program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/help/channel.h"

namespace platform::help {

struct HelpOptions {
  // The viewer's language: "en" or "ja" (empty: the viewer's default,
  // English, or what a running viewer already shows).
  std::string language;
  // The viewer program; empty: "winhelp" beside the running executable.
  std::string viewerPath;
  // How long to wait for a viewer to start or to answer.
  int timeoutMs = 10000;
};

// Sends a help command about `helpFile`: kHelpContents, kHelpHelpOnHelp,
// kHelpQuit (no data), or kHelpContext (data: the context number).
// Returns true when the viewer carried it out (kHelpQuit with no viewer
// running counts as done), false when no viewer could be reached or
// started.
bool WinHelp(std::string_view helpFile, unsigned command, std::uint32_t data = 0,
             const HelpOptions& options = {});
// kHelpPartialKey or kHelpKey with a keyword (UTF-8; may be empty, which
// opens the keyword search).
bool WinHelp(std::string_view helpFile, unsigned command, std::string_view key,
             const HelpOptions& options = {});

// What a running viewer of `helpFile` shows, as its status line
// ("view=topic topic=51202 lang=ja ..."); nullopt when none runs.
std::optional<std::string> HelpViewerStatus(std::string_view helpFile, int timeoutMs = 3000);

// Low-level: sends one request to the viewer listening on `socketPath`.
// Returns the viewer's reply line without "OK " and the line end, or
// nullopt when nothing answers there (or it answered with an error, whose
// text goes to *error).
std::optional<std::string> SendRequest(const std::string& socketPath, const Request& request,
                                       int timeoutMs, std::string* error = nullptr);

}  // namespace platform::help
