#pragma once
// A mailer file request run: `kelvor --srif FILE`, started by binkd's exec
// line for a received request list. It reads the configuration, answers
// the request from the file areas (and freq.cfg) and writes the response
// list the mailer sends from. Request runs do not take the home lock of the
// netmail scan, so they run side by side with each other and with a scan;
// what they share with those (kelvor.que, the statistics file, NetmailOut)
// they change under the home's accounting lock, and their log lines reach
// the log as one block written at once.
#include <string_view>

#include "platform/console/console.h"

namespace server {

// Exit codes of a request run besides 0 (answered, whatever was found), 4
// (configuration error with ExitOnUnknownVar) and 5 (trapped error).
inline constexpr int kExitBadSrif = 3;  // unusable SRIF or request list
// freq.cfg cannot be trusted to protect what it means to (an AreaPassword
// line that names no area): a configuration error, nothing served.
inline constexpr int kExitFreqConfig = 4;

// Runs the request of the SRIF at `srifPath` (a host path, as the mailer
// gives it) and returns the exit code. Never throws.
int RunFileRequest(std::string_view srifPath, platform::Console& console);

}  // namespace server
