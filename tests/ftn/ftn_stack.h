#pragma once
// Helpers that run the Linux FTN stack (crashwrite, crashmail, binkd) next
// to the server in a test: finding the tools, files in and out, a free
// loopback port, and a program that runs in the background until stopped.
#include <sys/types.h>

#include <filesystem>
#include <map>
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

// The two nodes of a round trip: the robot's node 2:5020/9999 (configured by
// the files of docs/ftn, its Kelvor home a copy of examples/home) and the
// requesting node 2:5020/2 (the configurations next to this file).
struct Nodes {
  std::filesystem::path node;
  std::filesystem::path point;
  int port = 0;
};
// A configuration of the repository (`source`, relative to it) installed at
// `target` with the root directories /srv/fido and /srv/point, the port 24554
// and the installed program /usr/local/bin/kelvor replaced by those of this
// run.
void InstallConfig(const std::string& source, const std::filesystem::path& target,
                   const Nodes& nodes);
// Makes both nodes' directories, the robot's Kelvor home and every
// configuration.
void MakeNodes(const Nodes& nodes);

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
