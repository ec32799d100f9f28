#pragma once
// The server's screen after the log is open: the banner and the
// environment report stay in the upper rows, everything else scrolls in a
// window below them.
#include "platform/console/console.h"

namespace server {

struct ScreenLayout {
  int windowTop;
  int windowBottom;
  bool noCheckWarning;  // the two red lines at rows 9 and 10, cursor on row 14
};

// Mode 12 has 30 text rows; every other mode 25.
ScreenLayout ComputeScreenLayout(bool memcheck, int screenMode);

void LayOutScreen(platform::Console& console, bool memcheck, int screenMode);

}  // namespace server
