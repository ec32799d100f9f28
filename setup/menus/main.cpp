// kelconf: the full-screen setup program of Kelvor.
#include <string>

#include "common/text_language.h"
#include "platform/console/console.h"

#include "setup/context/language_file.h"
#include "setup/context/setup_config.h"
#include "setup/menus/boxes.h"
#include "setup/menus/command_line.h"
#include "setup/menus/error_trap.h"
#include "setup/menus/menus.h"
#include "setup/screen/screen.h"
#include "setup/context/setup_context.h"
#include "setup/menus/setup_run.h"
#include "setup/menus/ui_texts.h"
#include "setup/screen/terminal_backend.h"

int main(int argc, char** argv) {
  // The language of the built-in texts: KELVOR_LANG, else the home's
  // language.cfg, else Russian.
  common::UseLanguage(common::StartLanguage());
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
  if (backend.InputEndedWithoutTerminal()) platform::PrintErrorLine(setup::texts::NeedsTerminal());
  return exitCode;
}
