// kelconf: the full-screen setup program of Kelvor.
#include <string>

#include "setup/config/language_file.h"
#include "setup/config/setup_config.h"
#include "setup/ui/boxes.h"
#include "setup/ui/command_line.h"
#include "setup/ui/error_trap.h"
#include "setup/ui/menus.h"
#include "setup/ui/screen.h"
#include "setup/ui/setup_context.h"
#include "setup/ui/setup_run.h"
#include "setup/ui/terminal_backend.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  const setup::SetupCommandLine commandLine = setup::ParseSetupCommandLine(line);

  // "/?", --help and --version only print: no screen mode for them.
  setup::TerminalBackend backend(!commandLine.OnlyPrints());
  setup::Screen screen(backend);
  setup::LanguageFile language;
  setup::SetupConfig config;
  setup::SetupContext ctx{screen, language, config, {}, {}};
  setup::MenuState state = setup::StandardMenuState();
  screen.helpHandler = [&ctx](int topic) { setup::ShowHelp(ctx, topic); };

  const int exitCode =
      setup::RunUnderErrorTrap(screen, [&] { setup::RunSetup(ctx, state, commandLine); });
  screen.Refresh();  // what the screen holds at the end is what Finish leaves readable
  backend.Finish();
  return exitCode;
}
