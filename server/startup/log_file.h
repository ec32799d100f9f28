#pragma once
// Opening the log at start-up: the exclusive lock, the rotation past
// MaxLogSize and the head lines of a run's block.
#include <string>
#include <vector>
#include <string_view>

#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

// The name the log is renamed to when it grows past MaxLogSize: the name up
// to the first "." of its last component, then ".bak"; a name without a "."
// in its last component gets ".bak" appended.
std::string BackupName(std::string_view logName);

// Opens `logName` for appending on run.nf2 under an exclusive, non-waiting
// lock, rotates it when it is longer than settings.MaxLogSize, writes the head
// line, the start line and the environment and switch lines, and returns the
// start time (hh:mm:ss). A log that cannot be opened or is locked by another
// program shows its message and ends the program with exit code 0. A file of
// the backup name that is not a log of ours (it does not start with the head
// line) is never deleted: the rotation is left out with two lines saying so,
// and the log goes on growing under its own name.
std::string OpenLog(const std::string& logName, RunState& run, const Settings& settings,
                    Output& out);

// The configuration `configName` is missing: when the home's default log
// (kv.log) is there, a block in it says what the screen says (where the
// configuration was looked for and how the home was chosen). No log is made
// where there was none: the directory may be no home at all.
void LogMissingConfiguration(const RunState& run, const std::string& configName);

}  // namespace server
