#pragma once
// What every dialog of the setup program works with: the screen, the open
// language file and the configuration being edited. Created in main.
#include <string>

namespace setup {

class Screen;        // setup/ui/screen.h: the 80x25 cell model and its back end
class LanguageFile;  // setup/config/language_file.h: kelvor.lng, open for the run
struct SetupConfig;  // setup/config/setup_config.h: every setting being edited

struct SetupContext {
  Screen& screen;
  LanguageFile& language;
  SetupConfig& config;
  std::string StartDrive;      // DOS form, recorded at start
  std::string StartDirectory;  // DOS form, recorded at start
  std::string configName = "kelvor.cfg";
  bool restoreBackupFlag = false;  // -A
  // The installed language file in use when the home has no kelvor.lng;
  // empty when the home's own is used.
  std::string languageFallback{};
};

}  // namespace setup
