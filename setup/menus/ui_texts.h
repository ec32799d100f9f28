#pragma once
// The fixed texts of the setup program's user interface, code page 866.
// Menu labels, hints and help come from the language file instead.
#include <array>
#include <string>

#include "common/text_language.h"

namespace setup::texts {

// Start-up banner of "/?".
const std::string& BannerTitle();
const std::string& BannerVersion();
const std::string& UsageLine();
// What the switches of the usage line do (--help and -h print them too).
const std::array<std::string, 3>& SwitchLines();
// Standard error, when the keys ran out on an input that is no terminal.
const std::string& NeedsTerminal();

// Main screen.
const std::string& MainScreenBar();
const std::string& MainScreenTitle();

// Help window.
const std::string& NoHelp();

// Information, About and Usage boxes: each line with its row and colours.
struct BoxLine {
  int row;
  int foreground;
  std::string text;
};
const std::array<BoxLine, 4>& InformationLines();
const std::array<BoxLine, 6>& AboutLines();
const std::array<BoxLine, 3>& UsageLines();  // the file line follows them
const std::string& UsageFilePrefix();

// Command shell.
const std::string& ShellPrompt();

// Error trap: the four line heads, in the run's language.
struct TrapTexts {
  std::string device, description, deviceCode, region;
};
// Every language's TrapTexts, with the names of their fields (the table test).
const common::TranslatedTexts<TrapTexts>& TrapTextSet();
const std::string& TrapDevice();
const std::string& TrapDescription();
const std::string& TrapDeviceCode();
const std::string& TrapRegion();

}  // namespace setup::texts
