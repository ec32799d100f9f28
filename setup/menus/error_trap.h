#pragma once
// The setup program's error trap: every run-time error that no operation
// handles itself ends here with four report lines and a non-zero exit code,
// so that a failed run never looks like a successful one.
#include <functional>

#include "platform/files/runtime_error.h"

namespace setup {

class Screen;

// The exit code after a trapped error (the server uses the same).
inline constexpr int kErrorTrapExitCode = 5;

// Writes the four lines in 7 on 0 from the cursor: device, description,
// device error code, program region (0: no region is known); then, when the
// failed call named a file or directory, its host path
// (common::ErrorPathLine).
void WriteErrorReport(Screen& screen, const platform::RuntimeError& error);

// Runs `body`; returns the exit code of a ProgramEnd, 0 when the body
// returns, or kErrorTrapExitCode after the report of any other exception.
int RunUnderErrorTrap(Screen& screen, const std::function<void()>& body);

}  // namespace setup
