#pragma once
// The main screen, the menu bar with its hot letters and the four pull-down
// menus of the setup program, and the dispatch of every menu item.
#include <array>
#include <functional>
#include <string>

#include "setup/context/language_file.h"
#include "setup/context/setup_context.h"

namespace setup {

// Menus of the bar, counted from 1.
inline constexpr int kMenuKelConf = 1;
inline constexpr int kMenuSystem = 2;
inline constexpr int kMenuData = 3;
inline constexpr int kMenuAbout = 4;

// Results of the loops besides item and menu numbers.
inline constexpr int kChoiceLeave = 27;     // Esc
inline constexpr int kChoiceUnknown = 21;   // any other one-character key

struct MenuState {
  int ScreenBackground = 7;  // 0 with -A
  int ScreenForeground = 0;  // 7 with -A
  std::array<std::string, 6> MenuBarTitles;
  std::string MenuBarPlain;
  MenuTexts texts;           // labels and hints from the language file
  int CurrentBarItem = 0;
  int NextBarItem = 0;
  int MenuColumn = 3;
  int CurrentMenuItem = 1;
  int BarChoice = 0;
  int MenuChoice = 0;
  int openMenu = 0;          // the pull-down being run, 0 on the bar

  // What a chosen item does and the shell of Alt+Z; main and the program
  // use RunMenuItem and RunShell, tests record the calls instead.
  std::function<void(SetupContext&, MenuState&, int menu, int item)> runItem;
  std::function<void(SetupContext&)> runBarShell;
};

// A MenuState whose actions are the real dialogs.
MenuState StandardMenuState();

// Number of items of menu m (6, 11, 5, 1).
int MenuItemCount(int menu);
// Data item 2 while ServerMode is 1, item 3 while ServerMode is 2.
bool IsItemDisabled(const SetupContext& ctx, int menu, int item);

void DrawMainScreen(SetupContext& ctx, MenuState& state);
// Reads labels and hints again (LanguageOffset worked out afresh).
void LoadMenuTexts(SetupContext& ctx, MenuState& state);
// The SwitchLanguage hook: keep the choice (KeepLanguageChoice: language.cfg
// and this run's built-in texts), reload the texts and redraw the open menu.
void InstallLanguageSwitchRedraw(SetupContext& ctx, MenuState& state);

void SetMenuBarTitles(MenuState& state);
void DrawMenuBar(SetupContext& ctx, MenuState& state);
void HighlightBarItem(SetupContext& ctx, MenuState& state);
int MenuBarLoop(SetupContext& ctx, MenuState& state);

void OpenPullDown(SetupContext& ctx, MenuState& state, int menu);
void DrawMenuItems(SetupContext& ctx, MenuState& state);
void HighlightMenuItem(SetupContext& ctx, MenuState& state);
int PullDownLoop(SetupContext& ctx, MenuState& state);
void RunPullDown(SetupContext& ctx, MenuState& state, int menu);

// One cycle: the bar, then pull-downs until one is left to the bar. Esc on
// the bar runs the exit dialog.
void RunMenuCycle(SetupContext& ctx, MenuState& state);

// The menu tree: the action of item `item` of menu `menu`.
void RunMenuItem(SetupContext& ctx, MenuState& state, int menu, int item);

}  // namespace setup
