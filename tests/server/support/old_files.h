#pragma once
// Files old enough for a run to keep what it read of them: the server keeps
// nothing of a file last changed less than two seconds (whole seconds of
// the clock) before it read it, as a change in the same tick of the coarse
// clock of change times would not show.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace netmail_test {

// A new temporary directory named from `prefix` holding `files` (relative
// name and bytes), given once they are old enough. For a whole suite: it
// waits a little over three seconds.
inline std::filesystem::path MakeOldFiles(
    const std::string& prefix, const std::vector<std::pair<std::string, std::string>>& files) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  const fs::path dir = fs::canonical(fs::path(::mkdtemp(pattern.data())));
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  return dir;
}

}  // namespace netmail_test
