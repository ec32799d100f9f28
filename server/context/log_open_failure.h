#pragma once
// Why the log could not be opened, in one line that names its path: its
// directory is missing, another program holds it, or it cannot be opened
// for writing at all.
#include <string>

#include "platform/files/runtime_error.h"

namespace server {

// `error` is the failure of opening the log `logName` (a DOS or native
// path); the line is code page 866.
std::string LogOpenFailureLine(const platform::RuntimeError& error, const std::string& logName);

}  // namespace server
