#pragma once
// One whole run of the server, in its start-up order, ending in the scan.
#include <string_view>

#include "platform/console/console.h"

namespace server {

// Runs the server with the command line `commandLine` (one text) on
// `console` and returns the exit code: 0 normal end with nothing sent
// today, help, missing configuration or log that cannot be opened; 1 bytes
// sent today; 4 configuration error with ExitOnUnknownVar; 5 bad /SCR
// value, failed start-up check or trapped error. Never throws.
int RunServer(std::string_view commandLine, platform::Console& console);

}  // namespace server
