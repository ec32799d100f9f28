#pragma once
// Helpers of the platform tests: a temporary directory tree, environment
// variables set for one test, and the process's directory kept intact.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/files/dos_path.h"

namespace platform_test {

namespace fs = std::filesystem;

class TempTree {
 public:
  TempTree() {
    std::string pattern = (fs::temp_directory_path() / "kvplat-XXXXXX").string();
    root_ = fs::canonical(fs::path(::mkdtemp(pattern.data())));
  }
  ~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const fs::path& root() const { return root_; }
  std::string Host(const std::string& relative) const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }
  void Dir(const std::string& relative) const { fs::create_directories(root_ / relative); }
  void File(const std::string& relative, const std::string& bytes = "x") const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path root_;
};

// Sets (or with nullopt unsets) environment variables; restores them and
// the host and layer directories when it goes away.
class ScopedEnvironment {
 public:
  ScopedEnvironment() : cwd_(fs::current_path()) {}
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::current_path(cwd_);
    platform::ResetCurrentDirectories();
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = ::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  // Clears every drive variable, so a test sees only the drives it sets.
  void ClearDrives() {
    for (char c = 'A'; c <= 'Z'; ++c) Set(std::string("KELVOR_DRIVE_") + c, std::nullopt);
  }

 private:
  fs::path cwd_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace platform_test
