#pragma once
// Black-box helpers: a temporary home, and running a built program in it
// without a terminal, the way cron or a batch script would.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace blackbox {

std::string BuildDir();   // where kelvor, kelconf and kelvor.lng are built
std::string SourceDir();  // the repository

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes bytes as they are (code page 866 texts, CR LF line ends).
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exitCode = -1;       // the exit status; 128 + n when killed by signal n
  std::string out;         // standard output (UTF-8)
  std::string err;         // standard error
};

// Runs `program` with `args` in directory `cwd`. The environment is the
// test's own with KELVOR_* variables removed, plus `env`. Standard input is
// /dev/null unless `input` is given. Ends the program after `timeoutSeconds`.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& cwd,
              const std::map<std::string, std::string>& env = {},
              const std::string* input = nullptr, int timeoutSeconds = 60);

// UTF-8 <-> code page 866 for building fixtures and reading logs.
std::string ToCp866(const std::string& utf8);
std::string FromCp866(const std::string& cp866);

}  // namespace blackbox
