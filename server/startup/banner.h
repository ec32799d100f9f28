#pragma once
// The start-up banner and the help screen.
#include <string>

#include "platform/console/console.h"

namespace server {

// "The Orm Kelvor version 5.0 Alpha /" + machine name + ".Linux".
std::string BannerTitle();

// The two yellow lines, centred on the current row, then white and an
// empty line.
void ShowBanner(platform::Console& console);

// The help screen: clears (unless `clear` is false), shows the banner and
// the help lines.
void ShowHelp(platform::Console& console, bool clear = true);

}  // namespace server
