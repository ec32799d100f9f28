// The command interpreter, whether the standard streams are terminals, and
// the directory of the program file.
#include "platform/system/process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Runs `argv` in a child and waits; interrupts go to the child alone.
int RunAndWait(const char* const argv[]) {
  // The flush keeps anything buffered in C streams from being duplicated by fork or appearing
  // after the child's output.
  std::fflush(nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldInt {}, oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  // A failing fork leaves result at -1. The child restores the interrupt actions saved above, so a
  // Ctrl-C stops the command, and it exits with 127 when execv fails.
  const pid_t child = ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  int result = -1;
  if (child > 0) {
    // Waits again when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) break;
    }
    // Exit status as given; death by signal N becomes 128 + N, so SIGQUIT (3) gives 131.
    if (WIFEXITED(status)) result = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

}  // namespace

int RunCommand(std::string_view commandLine) {
  const std::string command(commandLine);
  const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  return RunAndWait(argv);
}

int RunInteractiveShell() {
  const char* shell = std::getenv("SHELL");
  // A relative or empty SHELL falls back to /bin/sh, since execv takes the path as it stands.
  const std::string program = (shell != nullptr && *shell == '/') ? shell : "/bin/sh";
  const char* const argv[] = {program.c_str(), nullptr};
  return RunAndWait(argv);
}

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::string ProgramDirectory() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminating NUL and truncates silently, so a result filling the whole buffer
  // is treated as unknown.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  const std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/kelvor" gives "/usr/bin"; a program right under the root gives "/".
  return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

int ProcessId() { return static_cast<int>(::getpid()); }

std::size_t OpenFilesAllowed() {
  rlimit limit{};
  // 0 when the limit cannot be read; an unlimited soft limit is reported as SIZE_MAX.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
