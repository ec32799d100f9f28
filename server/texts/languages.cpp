/*
 * Lists the languages other than the built-in default, and collects one group's table from each of
 * those languages.
 */
#include "server/texts/languages.h"

namespace server::texts {

std::span<const ServerTables> ServerLanguages() {
  static const ServerTables languages[] = {English()};
  return languages;
}

std::vector<common::LanguageTable> TablesOf(std::span<const common::TextEntry> ServerTables::*group) {
  return common::GroupTables(ServerLanguages(), group);
}

}  // namespace server::texts
