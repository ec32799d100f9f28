#pragma once
// Helpers that run the Linux FTN stack (crashwrite, crashmail, binkd) next
// to the server in a test: finding the tools, files in and out, a free
// loopback port, and a program that runs in the background until stopped.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ftn {

// The full path of `name` found along PATH; empty when it is not installed.
std::string FindTool(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// A TCP port on 127.0.0.1 that nobody listens on at the moment of the call.
int FreeLoopbackPort();

// Reads `path` again and again, at most `seconds` long, until it contains
// `text`; true when it did.
bool WaitForText(const std::filesystem::path& path, const std::string& text, int seconds);

// A program started in its own process group, standard input from
// /dev/null, output into `logPath`. Stop() (or the destructor) ends the
// group: SIGTERM, and SIGKILL when it has not ended a few seconds later.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& logPath);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool Running();
  // Ends the program; returns its exit status as blackbox::Run reports it
  // (128 + n when ended by signal n).
  int Stop();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace ftn
