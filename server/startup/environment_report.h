#pragma once
// What the server runs on and how much memory it has: the screen report
// after the banner and the lines the log gets at its opening.
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace server {

// The facts the report is made of, read from the system at the moment of
// the report.
struct EnvironmentFacts {
  double version = 0;           // system version, major + minor / 100
  bool windowsNt = false;       // OS is "Windows_NT"
  std::string computerName;     // COMPUTERNAME
  std::string processor;        // PROCESSOR_IDENTIFIER
  bool windows95 = false;       // winbootdir is set
  bool windows = false;         // windir is set
  std::string windowsVersion;   // the system's version text (Windows 95 family)
  long long freeMemory = 0;     // bytes
  long long stackMemory = 0;    // bytes
  long long expandedKb = -1;    // kilobytes; -1 when there is none
};

EnvironmentFacts QueryEnvironment();

// The yellow screen lines of the report.
std::vector<std::string> EnvironmentScreenLines(const EnvironmentFacts& facts);
// The log lines (texts of direct lines, without the time).
std::vector<std::string> EnvironmentLogLines(const EnvironmentFacts& facts);
std::vector<std::string> EnvironmentLogLines();

// Shows the report on the console in yellow, then returns to white.
void ShowEnvironment(platform::Console& console);

}  // namespace server
