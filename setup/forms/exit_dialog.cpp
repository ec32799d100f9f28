// The KelConf menu items that write the configuration: with the exit dialog
// and its backup, or directly.
#include "platform/files/directory_search.h"
#include "platform/files/runtime_error.h"
#include "setup/config/config_load.h"
#include "setup/config/config_texts.h"
#include "setup/config/config_writer.h"
#include "setup/context/language_file.h"
#include "setup/forms/menu_actions.h"
#include "setup/context/program_end.h"
#include "setup/screen/field_input.h"
#include "setup/screen/screen.h"
#include "setup/screen/toolkit.h"

namespace setup {

namespace {

// Backs the file up under its backup name and writes it anew. The new text
// is composed before anything on disk changes; an existing file is tested
// for another program's lock before it is renamed.
void BackUpAndWrite(SetupContext& ctx) {
  const std::string& name = ctx.configName;
  LanguageFile& language = ctx.language;
  const std::string bytes = ComposeConfigText(
      ctx.config, [&language](int n) { return language.ReadLanguageText(n); });
  platform::File lock;
  if (FileExists(name)) {
    lock = platform::File::Open(name, platform::File::Mode::Read, true);
    const std::string backup = BackupName(name);
    if (FileExists(backup)) platform::DeleteFile(backup);
    platform::RenameFile(name, backup);
  }
  lock.Close();
  WriteConfigFile(name, bytes);
}

// The save failed: tell the user, read the file on disk again (restoring the
// backup when the file is gone) and go back to the menu.
void ReportFailedSave(SetupContext& ctx) {
  const auto& t = texts::Texts();
  Screen& screen = ctx.screen;
  screen.SaveScreen(2);
  screen.SetColour(10, 1);
  DrawWindow(screen, 9, 16, 2, 49, 15, 1, t.warningTitle);
  screen.Locate(10, 1);
  PrintCentered(screen, t.cfgWord + ctx.configName + t.lockedByOther);
  ReadConfig(ctx, ctx.configName);
  screen.WaitKey();
  screen.RestoreScreen(2);
}

}  // namespace

void WriteConfigItem(SetupContext& ctx) { WriteConfig(ctx); }

void SaveAndExit(SetupContext& ctx) {
  Screen& screen = ctx.screen;
  if (AskYesNo(screen, texts::Texts().saveChanges) == "y") {
    try {
      BackUpAndWrite(ctx);
    } catch (const platform::RuntimeError&) {
      ReportFailedSave(ctx);
      return;
    }
  }
  screen.SetColour(7, 0);
  screen.Clear();
  throw ProgramEnd(0);
}

}  // namespace setup
