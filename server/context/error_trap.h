#pragma once
// The general error trap: the report of an unexpected failure and the
// abnormal end of the run.
#include <exception>
#include <functional>
#include <string>

#include "platform/files/runtime_error.h"
#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

// The five report lines, the host path of the failed call when it is known
// (common::ErrorPathLine), the state dump at LogLevel 3, then EndAbnormally.
[[noreturn]] void ErrorReport(RunState& run, const Settings& settings, Output& out,
                              const platform::RuntimeError& error);
// The abnormal end line on the log channel (or the debug channel when no log
// exists), then ProgramEnd(5).
[[noreturn]] void EndAbnormally(RunState& run, Output& out);
// The 52-line dump of the main settings.
void DumpState(const RunState& run, const Settings& settings, Output& out);

// The name of the program region of a region code (by code / 10); empty for
// codes without a name.
const std::string& RegionName(int regionCode);

// The run-time error an unexpected C++ exception stands for: a
// RuntimeError as it is, std::bad_alloc 7 (out of memory), out of range 9,
// overflow 6, anything else 51 (internal error).
platform::RuntimeError AsRuntimeError(const std::exception& e);

// Runs `body` under the general error trap and returns the exit code of the
// run: the code of a ProgramEnd, or 5 after the error report of any other
// exception. Never lets an exception out.
int RunTrapped(RunState& run, const Settings& settings, Output& out,
               const std::function<void()>& body);

}  // namespace server
