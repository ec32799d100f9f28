#pragma once
// The lock that keeps two copies of the server on one home apart. The log's
// own lock does that only while a log is written; the home lock holds also
// with CreateLog=no. It is taken before the log is opened and held until the
// program ends.
#include "platform/files/directory_lock.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

// Locks run.PathMain without waiting. When another copy of the server holds
// it, shows the locked-log message and ends the program with exit code 0,
// as a locked log does.
platform::DirectoryLock LockHome(RunState& run, Output& out);

}  // namespace server
