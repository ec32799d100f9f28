#pragma once
// A temporary directory for the server's unit tests, removed with everything
// in it; the platform layer's current directories start afresh with it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/files/dos_path.h"

namespace server_test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("kelvor-server-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    platform::ResetCurrentDirectories();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The host path of the directory or of a name in it.
  std::string Path(const std::string& relative = {}) const {
    return relative.empty() ? path_.string() : (path_ / relative).string();
  }
  // The DOS form of the directory or of a name in it ("C:\tmp\...").
  std::string Dos(const std::string& relative = {}) const {
    std::string base = platform::DosForm(path_.string());
    if (relative.empty()) return base;
    std::string rel = relative;
    for (char& c : rel) {
      if (c == '/') c = '\\';
    }
    return base + "\\" + rel;
  }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream f(path_ / relative, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream f(path_ / relative, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(path_ / relative);
  }

 private:
  std::filesystem::path path_;
};

// Everything written so far to `file` (a captured console's stream), read
// from its start; the stream is left at its end for further writing.
inline std::string ReadWholeStream(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fseek(file, 0, SEEK_END);
  return text;
}

}  // namespace server_test
