// Where the language file installed with the programs lies: the install
// layout is known when the programs are built (CMake passes it in).
#include <filesystem>

#include "platform/system/process.h"
#include "setup/context/language_file.h"

#ifndef KELVOR_DATADIR
#define KELVOR_DATADIR "/usr/local/share"
#endif
#ifndef KELVOR_DATADIR_FROM_BINDIR
#define KELVOR_DATADIR_FROM_BINDIR "../share"
#endif

namespace setup {

std::vector<std::string> InstalledLanguageFiles() {
  const std::filesystem::path name = std::filesystem::path("kelvor") / "kelvor.lng";
  std::vector<std::string> files;
  // Beside the program first: an installed tree moved or installed with
  // another prefix still finds its own file.
  const std::string bin = platform::ProgramDirectory();
  if (!bin.empty()) {
    const std::filesystem::path beside =
        std::filesystem::path(bin) / KELVOR_DATADIR_FROM_BINDIR / name;
    files.push_back(beside.lexically_normal().string());
  }
  files.push_back((std::filesystem::path(KELVOR_DATADIR) / name).lexically_normal().string());
  return files;
}

}  // namespace setup
