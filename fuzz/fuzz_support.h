#pragma once
// What the fuzz targets share: a private working directory made once per
// process, files written into it, and a server run state whose screen goes
// to the null device.
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/files/dos_path.h"
#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace fuzz {

// The host directory the target works in; created on first use and made the
// current directory of the platform layer.
inline const std::string& WorkDirectory() {
  static const std::string dir = [] {
    std::string pattern = "/tmp/kelvor-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // The layer's own current directory: the process keeps its own, where
    // libFuzzer writes what it finds.
    const std::string dos = platform::DosForm(pattern);
    platform::ChangeDrive(dos);
    platform::ChangeDirectory(dos);
    return pattern;
  }();
  return dir;
}

inline std::string WriteWorkFile(const std::string& name, std::string_view bytes) {
  const std::string path = WorkDirectory() + "/" + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline platform::Console& NullConsole() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  static platform::Console console(sink, false);
  return console;
}

// One server run's state with screen output discarded and the debug and
// log channels on the null device.
struct ServerRun {
  server::RunState run;
  server::Settings settings;
  server::Output out{NullConsole(), run};

  ServerRun() {
    WorkDirectory();
    run.PathMain = platform::DosForm(WorkDirectory());
    run.nf1.Open(1, "nul", platform::File::Mode::Write);
    run.nf2.Open(2, "nul", platform::File::Mode::Append);
  }
};

}  // namespace fuzz
