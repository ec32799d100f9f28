#pragma once
// Running the command interpreter; the program's own place.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Runs one command line through /bin/sh; returns its exit status.
int RunCommand(std::string_view commandLine);

// Runs $SHELL (else /bin/sh) interactively on the terminal; returns when the
// user leaves it.
int RunInteractiveShell();

// The host directory of the running program's file (from /proc/self/exe),
// empty when the system does not tell.
std::string ProgramDirectory();

// Whether standard input / standard output is a terminal.
bool StdinIsTerminal();
bool StdoutIsTerminal();

// This program's process number.
int ProcessId();

// How many files this program may hold open at once (the host's limit).
std::size_t OpenFilesAllowed();

}  // namespace platform
