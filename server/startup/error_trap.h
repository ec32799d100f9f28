#pragma once
// The general error trap: the report of an unexpected failure and the
// abnormal end of the run.
#include "platform/runtime_error.h"
#include "server/config/settings.h"
#include "server/startup/output.h"
#include "server/startup/run_state.h"

namespace server {

// The five report lines, the state dump at LogLevel 3, then EndAbnormally.
[[noreturn]] void ErrorReport(RunState& run, const Settings& settings, Output& out,
                              const platform::RuntimeError& error);
// The abnormal end line on the log channel (or the debug channel when no log
// exists), then ProgramEnd(5).
[[noreturn]] void EndAbnormally(RunState& run, Output& out);
// The 52-line dump of the main settings.
void DumpState(const RunState& run, const Settings& settings, Output& out);

}  // namespace server
