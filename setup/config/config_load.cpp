// The start-up load with its box, and the setup's ReadConfig with the search
// for the backup copy when the configuration file is missing.
#include "setup/config/config_load.h"

#include "platform/files/directory_search.h"
#include "setup/config/config_texts.h"
#include "setup/context/language_file.h"
#include "setup/screen/field_input.h"
#include "setup/screen/screen.h"
#include "setup/screen/toolkit.h"

namespace setup {

namespace {

constexpr int kPauseTicks = 18;  // about one second of the 18.2-per-second clock

// The box shown when the file is missing. True when the backup was found
// and renamed to `name`.
bool RestoreFromBackup(Screen& screen, const std::string& name) {
  const auto& t = texts::Texts();
  const std::string backup = BackupName(name);
  screen.SaveScreen(5);
  DrawWindow(screen, 9, 15, 4, 50, 15, 1, "");
  screen.Locate(10, 1);
  PrintCentered(screen, t.fileWord + name + t.notFound);
  PrintCentered(screen, t.tryingToFind + backup + t.tryingDots);
  if (!FileExists(backup)) {
    PrintCentered(screen, t.backupNotFound);
    screen.WaitKey();
    return false;  // the caller restores the screen
  }
  PrintCentered(screen, t.backupFound);
  platform::RenameFile(backup, name);
  screen.WaitKey();
  screen.RestoreScreen(5);
  return true;
}

// The home has no kelvor.lng and an installed one is in use: the status line
// says which until a menu's hint takes its place (closing the menu brings
// the notice back with the rest of the main screen).
void ShowLanguageFallback(Screen& screen, const std::string& path) {
  constexpr std::size_t kStatusWidth = 78;
  const std::string& label = texts::Texts().languageFromInstall;
  std::string shown = path;  // a long path loses its start
  const std::size_t room = kStatusWidth - label.size();
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  const std::string text = label + shown;
  screen.SetColour(7, 1);
  screen.Locate(24, 40 - static_cast<int>(text.size()) / 2);
  screen.Print(text);
  screen.SetColour(7, 0);
}

}  // namespace

void ReadConfig(SetupContext& ctx, const std::string& name) {
  Screen& screen = ctx.screen;
  if (!FileExists(name) && !RestoreFromBackup(screen, name)) return;
  ConfigReadHooks hooks;
  hooks.showLine = [&screen](const std::string& text) { screen.PrintLine(text); };
  hooks.pause = [&screen] { screen.PauseForKey(kPauseTicks); };
  ReadConfigFile(ctx.config, name, hooks);
}

void LoadConfiguration(SetupContext& ctx) {
  Screen& screen = ctx.screen;
  screen.SaveScreen(2);
  screen.SetColour(10, 1);
  DrawWindow(screen, 9, 25, 2, 29, 15, 1, "");
  screen.Locate(10, 1);
  PrintCentered(screen, texts::Texts().readingCfg + ctx.configName + " ");
  ReadConfig(ctx, ctx.configName);
  screen.RestoreScreen(2);
  OpenLanguageFile(ctx);
  if (!ctx.languageFallback.empty()) ShowLanguageFallback(screen, ctx.languageFallback);
}

}  // namespace setup
