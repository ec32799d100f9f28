#pragma once
// The server's configuration reader: kelvor.cfg (or the file named with -C)
// into Settings, with its reports, list limits and the DEBUG.RES file.
#include <string>
#include <vector>

#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

// Reads the configuration file `name` (relative to the current directory,
// which is PathMain during start-up) into `settings`, which holds the
// defaults on entry. Reports go through out.ShowAndDebug (screen and the
// debug channel run.nf1). Reopens run.nf1 on debug.res when Debug=yes is
// followed by OverwriteDebug; closes run.nf1 before it returns.
//
// Ends the program by throwing ProgramEnd:
//   0  the file does not exist (ShowConfigNotFound), or a list
//      overflows (KvName 10, KvAddr/IgnoreAddr/IgnoreName 20, FilePath and
//      TopicPath 1000);
//   4  a line without "=" or an unknown key once ExitOnUnknownVar is on.
void ReadConfig(const std::string& name, RunState& run, Settings& settings, Output& out);

// Shows that the configuration file `name` is missing: its traditional line,
// then the host path it was looked for under and how the home was chosen
// (KELVOR_HOME or the current directory).
void ShowConfigNotFound(const std::string& name, Output& out);
// The lines ShowConfigNotFound shows after its empty one.
std::vector<std::string> ConfigNotFoundLines(const std::string& name);

}  // namespace server
