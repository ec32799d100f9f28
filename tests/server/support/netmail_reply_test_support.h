#pragma once
// Pieces shared by the tests of replies, topics, the queue and statistics:
// a temporary directory, a run whose screen and log are captured in files,
// and code page 866 helpers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/text/codepage.h"
#include "platform/console/console.h"
#include "platform/files/dos_path.h"
#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"
#include "tests/server/support/temp_dir.h"

namespace reply_test {

inline std::string Cp(const std::string& utf8) { return platform::Utf8ToCp866(utf8); }
inline std::string Utf(const std::string& cp866) { return platform::Cp866ToUtf8(cp866); }

using TempDir = server_test::TempDir;

// A run with a plain console and a log file in `dir`.
class CapturedRun {
 public:
  explicit CapturedRun(const TempDir& dir)
      : dir_(dir), screenFile_(std::tmpfile()), console_(screenFile_, false) {
    run.PathMain = dir.Path();
    run.nf2.Open(2, dir.Path("test.log"), platform::File::Mode::Append);
  }
  ~CapturedRun() {
    run.nf2.Close();
    std::fclose(screenFile_);
  }
  CapturedRun(const CapturedRun&) = delete;
  CapturedRun& operator=(const CapturedRun&) = delete;

  // The log so far (code page 866).
  std::string Log() const { return dir_.Read("test.log"); }
  // The screen so far (UTF-8).
  std::string Screen() {
    console_.Flush();
    return server_test::ReadWholeStream(screenFile_);
  }

 private:
  const TempDir& dir_;
  std::FILE* screenFile_;
  platform::Console console_;

 public:
  server::RunState run;
  server::Settings settings;
  server::Output out{console_, run};
};

// Counts the occurrences of `part` in `text`.
inline int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace reply_test
