#pragma once
// The languages of the server's texts besides the default. The default
// (Russian) is built in code beside each group of texts; every other
// language is one table file (english.cpp) holding a table per group, keyed
// by the groups' field names, and one line in languages.cpp.
#include <span>
#include <string_view>
#include <vector>

#include "common/text_language.h"

namespace server::texts {

struct ServerTables {
  std::string_view language;
  std::span<const common::TextEntry> startup;  // texts.h
  std::span<const common::TextEntry> netmail;  // road_texts.h
  std::span<const common::TextEntry> request;  // request_texts.h
  std::span<const common::TextEntry> freq;     // freq_texts.h
  std::span<const common::TextEntry> config;   // server/config/config_texts.h
  std::span<const common::TextEntry> hint;     // hint_texts.h
};

const ServerTables& English();

std::span<const ServerTables> ServerLanguages();

// The tables of one group in every language: `group` names its member.
std::vector<common::LanguageTable> TablesOf(std::span<const common::TextEntry> ServerTables::*group);

}  // namespace server::texts
