#pragma once
// The setup program's command line: "/?" (usage), "-C<file>" (another
// configuration file) and "-A" (alternative colours). The line is
// upper-cased and stripped of leading blanks before it is searched.
#include <string>
#include <string_view>

namespace setup {

struct SetupCommandLine {
  bool showUsage = false;             // "/?" anywhere
  std::string configName = "kelvor.cfg";
  bool alternativeColours = false;    // "-A" anywhere
};

SetupCommandLine ParseSetupCommandLine(std::string_view commandLine);

}  // namespace setup
