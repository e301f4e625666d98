/*
 * Runs outside programs and turns what they print into data. RunCommand starts a child process,
 * reads its output to the end and only then collects its exit status. LinkedLibraries uses it to
 * run ldd and hands the collected text to ParseLddOutput, which works on text alone and needs no
 * process. Failures come back as a return value with a message in `error`.
 */
#include "tools/disks/commands.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/fs/fs.h"

extern char** environ;

namespace disks {

// `argv` must hold at least the program's name, which is also used in the error messages. A
// program that ran and failed gives its own positive status and leaves `error` alone; only -1
// comes with a message.
int RunCommand(const std::vector<std::string>& argv, std::string* output, std::string& error,
               bool withErrors) {
  std::vector<char*> args;
  // The pointers borrow the strings in `argv`, which outlive the call. The cast is needed because
  // posix_spawnp takes non-const pointers, though it does not change the text.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (pipe(pipeFds) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
    // The child carries out these actions in the order they are added, so the write end is
    // duplicated before the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  }
  pid_t pid = 0;
  // Looks the program up in PATH when its name has no slash. The error number is the return value,
  // not errno, so the message below uses `rc`.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end before reading. While any write end stays open, read
  // never reports the end of the output and the loop below would hang.
  if (output) close(pipeFds[1]);
  if (rc != 0) {
    if (output) close(pipeFds[0]);
    error = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  // The pipe is emptied before waiting. A child that prints more than the pipe holds would
  // otherwise block on writing while the parent waits for it to exit.
  if (output) {
    output->clear();
    char buffer[4096];
    while (true) {
      ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0) {
        output->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    close(pipeFds[0]);
  }
  int status = 0;
  // A signal can interrupt the wait, so EINTR only means trying again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "lost " + argv[0] + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (!WIFEXITED(status)) {
    error = argv[0] + " was killed";
    return -1;
  }
  return WEXITSTATUS(status);
}

bool IsElf(const std::string& path) {
  std::string head;
  // The literal is in two parts because E is a hex digit and would otherwise be read as part of
  // the \x7f escape.
  return platform::fs::ReadFilePrefix(path, 4, head) && head == "\x7f" "ELF";
}

std::vector<LinkedLibrary> ParseLddOutput(const std::string& output) {
  // Lines look like "\tlibfoo.so => /path/libfoo.so (0x...)",
  // "\tlibfoo.so => not found", or "\t/lib64/ld-linux-x86-64.so.2 (0x...)".
  // The lines are looked at in place; only the name and path are copied.
  std::vector<LinkedLibrary> libraries;
  const std::string_view text(output);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::size_t arrow = line.find(" => ");
    // Lines without an arrow, such as the loader's own, name no library to resolve and are
    // skipped.
    if (arrow == std::string_view::npos) continue;
    std::size_t first = line.find_first_not_of(" \t");
    // With nothing before the arrow, the first non-blank character is the arrow's own "=", just
    // past `arrow`. Skipping such lines keeps every returned name non-empty.
    if (first >= arrow) continue;
    LinkedLibrary lib;
    lib.name = line.substr(first, arrow - first);
    std::string_view rest = line.substr(arrow + 4);
    if (rest.rfind("not found", 0) != 0) {
      // Cuts at the last " (", so a path that itself contains " (" stays whole. "/path/libfoo.so
      // (0x...)" gives "/path/libfoo.so".
      std::size_t paren = rest.rfind(" (");
      lib.path = paren == std::string_view::npos ? rest : rest.substr(0, paren);
    }
    libraries.push_back(std::move(lib));
  }
  return libraries;
}

bool LinkedLibraries(const std::string& ldd, const std::string& file,
                     std::vector<LinkedLibrary>& libraries, std::string& error) {
  std::string output;
  int rc = RunCommand({ldd, file}, &output, error);
  if (rc != 0) {
    // RunCommand has set `error` only for -1, so a failing exit status gets its message here.
    // `libraries` is left unchanged on either failure.
    if (rc > 0) error = ldd + " " + file + " failed";
    return false;
  }
  libraries = ParseLddOutput(output);
  return true;
}

}  // namespace disks
