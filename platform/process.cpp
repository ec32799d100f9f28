// The command interpreter, and whether the standard streams are terminals.
#include "platform/process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Runs `argv` in a child and waits; interrupts go to the child alone.
int RunAndWait(const char* const argv[]) {
  // Flushes every C stream first, so output still buffered here is neither copied into the child
  // by fork nor printed after the child's own output.
  std::fflush(nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // The parent ignores SIGINT and SIGQUIT while it waits; the saved actions are put back in the
  // child before exec and in the parent after the wait.
  struct sigaction oldInt {}, oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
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
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) break;
    }
    // A child killed by a signal gives 128 plus the signal number (SIGINT, 2, gives 130); -1 is
    // left when fork fails.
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
  // SHELL is taken only when it is an absolute path, as execv does not search PATH.
  const std::string program = (shell != nullptr && *shell == '/') ? shell : "/bin/sh";
  const char* const argv[] = {program.c_str(), nullptr};
  return RunAndWait(argv);
}

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace platform
