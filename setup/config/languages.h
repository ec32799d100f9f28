#pragma once
// The languages of the setup program's built-in texts besides the default
// (its menus and help come from kelvor.lng). The default (Russian) is built
// in code beside each group; every other language is one table file
// (english.cpp) and one line in languages.cpp.
#include <span>
#include <string_view>
#include <vector>

#include "common/text_language.h"

namespace setup::texts {

struct SetupTables {
  std::string_view language;
  std::span<const common::TextEntry> config;  // config_texts.h
  std::span<const common::TextEntry> trap;    // setup/menus/ui_texts.h
};

const SetupTables& English();

std::span<const SetupTables> SetupLanguages();

std::vector<common::LanguageTable> TablesOf(std::span<const common::TextEntry> SetupTables::*group);

}  // namespace setup::texts
