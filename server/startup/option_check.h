#pragma once
// The program's own long options, checked before anything runs: a long
// option the program does not know, or --srif without exactly one file,
// is a usage error that touches nothing. The traditional switches (/?,
// -C, /SCR, /NOCHECK, /NOSHOWALL) are not judged here.
#include <optional>
#include <string>
#include <vector>

namespace server {

// The exit code of a usage error (the one of sysexits.h), used by nothing else.
inline constexpr int kExitUsage = 64;

// The words of the command line after the program name, as given.
using Arguments = std::vector<std::string>;

// The message (code page 866) of the usage error in `args`, or nothing
// when the command line may run.
std::optional<std::string> UsageError(const Arguments& args);

// Whether `args` ask for a mailer's request run: --srif and its file.
bool IsFileRequest(const Arguments& args);

}  // namespace server
