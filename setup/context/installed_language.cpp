// Where the language file installed with the programs lies: the install
// layout is known when the programs are built (CMake passes it in).
#include <filesystem>

#include "common/text_language.h"
#include "platform/system/process.h"
#include "setup/context/language_file.h"

#ifndef KELVOR_DATADIR
#define KELVOR_DATADIR "/usr/local/share"
#endif
#ifndef KELVOR_DATADIR_FROM_BINDIR
#define KELVOR_DATADIR_FROM_BINDIR "../share"
#endif

namespace setup {

namespace {

// The names of the installed language files, the run's language first: a
// run in another language than the default takes kelvor_<code>.lng (its
// help in that language) before kelvor.lng.
std::vector<std::string> InstalledNames() {
  std::vector<std::string> names;
  const std::string& language = common::CurrentLanguage();
  if (language != common::kDefaultLanguage) names.push_back("kelvor_" + language + ".lng");
  names.push_back("kelvor.lng");
  return names;
}

}  // namespace

std::vector<std::string> InstalledLanguageFiles() {
  std::vector<std::string> files;
  const std::string bin = platform::ProgramDirectory();
  for (const std::string& file : InstalledNames()) {
    const std::filesystem::path name = std::filesystem::path("kelvor") / file;
    // Beside the program first: an installed tree moved or installed with
    // another prefix still finds its own file.
    if (!bin.empty()) {
      const std::filesystem::path beside =
          std::filesystem::path(bin) / KELVOR_DATADIR_FROM_BINDIR / name;
      files.push_back(beside.lexically_normal().string());
    }
    files.push_back((std::filesystem::path(KELVOR_DATADIR) / name).lexically_normal().string());
  }
  return files;
}

}  // namespace setup
