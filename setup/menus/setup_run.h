#pragma once
// The start-up of the setup program and its endless menu cycle.
#include "setup/menus/command_line.h"
#include "setup/menus/menus.h"
#include "setup/context/setup_context.h"

namespace setup {

// With KELVOR_HOME set, the setup program works in that home, as the server
// does: kelvor.cfg and kelvor.lng are found there from any directory.
void EnterHomeDirectory();

// Records the start drive and directory in the context.
void CaptureCurrentDirectory(SetupContext& ctx);

// The "/?" screen: banner, version, usage line (without it for --version).
void ShowBanner(Screen& screen, bool withUsage = true);
// What the switches of the usage line do, below it (--help and -h).
void ShowSwitches(Screen& screen);

// Start-up in order: --help, -h and --version (end with 0 before anything
// else), start place, cleared screen, "/?" (ends with 0),
// switches, main screen, configuration and language file, menu texts, then
// menu cycles for ever. The program ends by ProgramEnd or in the error trap.
[[noreturn]] void RunSetup(SetupContext& ctx, MenuState& state,
                           const SetupCommandLine& commandLine);

}  // namespace setup
