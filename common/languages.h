#pragma once
// The languages of the texts both programs share besides the default. The
// default (Russian) is built in code beside its group; every other language
// is one table file (english.cpp) and one line in languages.cpp.
#include <span>
#include <string_view>
#include <vector>

#include "common/text_language.h"

namespace common {

struct CommonTables {
  std::string_view language;
  std::span<const TextEntry> errors;  // error_descriptions.h
};

const CommonTables& EnglishCommon();

std::span<const CommonTables> CommonLanguages();

std::vector<LanguageTable> CommonTablesOf(std::span<const TextEntry> CommonTables::*group);

}  // namespace common
