#pragma once
// Shared pieces of the start-up tests: a temporary directory known by its
// DOS form, a console writing into a file, and the run objects around them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "common/text.h"
#include "platform/text/codepage.h"
#include "platform/console/console.h"
#include "platform/files/dos_path.h"
#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"
#include "tests/server/support/temp_dir.h"

namespace startup_test {

using TempDir = server_test::TempDir;

// A plain console whose output the test reads back as UTF-8.
class CapturedConsole {
 public:
  CapturedConsole() : file_(std::tmpfile()), console_(file_, false) {}
  ~CapturedConsole() { std::fclose(file_); }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  platform::Console& console() { return console_; }
  std::string Text() {
    console_.Flush();
    return server_test::ReadWholeStream(file_);
  }

 private:
  std::FILE* file_;
  platform::Console console_;
};

// The objects of one run for the pieces under test.
struct Run {
  CapturedConsole screen;
  server::RunState run;
  server::Settings settings;
  server::Output out{screen.console(), run};
};

inline std::string Cp(const std::string& utf8) { return platform::Utf8ToCp866(utf8); }
inline std::string Utf(const std::string& cp866) { return platform::Cp866ToUtf8(cp866); }

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace startup_test
