/*
 * Runs the server binary under shell-imposed limits and through an optional runner command, fills
 * the home with numbered file requests, and inspects what the run left behind. PutFileRequests
 * pairs request i with a file fNNNN.txt in the file area. AnswersPerFile and MarkedRequests then
 * count file-attach replies in out/ and flagged inputs in in/, while BrokenReplies finds reply
 * files cut short. The root helpers combine in order: pick a runner with UnprivilegedRunner,
 * confirm with RunnerCanStartServer that it reaches the binary, and widen the home's permissions
 * with OpenToEveryone before the run.
 */
#include "tests/blackbox/kelvor/support/hardening_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace hardening {

using netmail_test::NetmailHome;

namespace {

// Zero-pads to four digits, so i = 7 gives f0007.txt; larger numbers just widen the name.
std::string FileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%04d.txt", i);
  return name;
}

}  // namespace

blackbox::RunResult RunWithLimits(const NetmailHome& home, const std::string& limits,
                                  const std::string& runner) {
  // The binary's path is passed as $0 of the -c script, and the quoted "$0" keeps it one word.
  // exec replaces the shell, so the limits apply to the server itself and the exit code is the
  // server's. With an empty runner the script is just the limits followed by exec of the path.
  return blackbox::Run("/bin/sh",
                       {"-c", limits + "; exec " + runner + " \"$0\"",
                        blackbox::BuildDir() + "/kelvor"},
                       home.Path(),
                       {{"KELVOR_HOME", home.Path()},
                        {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}});
}

void PutFileRequests(const NetmailHome& home, int count) {
  // Numbering starts at 1, so count = 3 writes f0001.txt to f0003.txt and 0001.msg to 0003.msg;
  // each file's body names its number.
  for (int i = 1; i <= count; ++i) {
    home.Write("files/" + FileName(i), "contents of file " + std::to_string(i) + "\r\n");
    netmail_test::Request r;
    r.subject = FileName(i);
    char msg[16];
    std::snprintf(msg, sizeof msg, "%04d.msg", i);
    home.Put(msg, r);
  }
}

std::map<std::string, int> AnswersPerFile(const NetmailHome& home) {
  std::map<std::string, int> answers;
  for (const std::string& name : home.Replies()) {
    const netmail_test::StoredMessage m = home.Reply(name);
    if ((m.attribute & 16) == 0) continue;  // not a file attach
    const std::string subject = netmail_test::SubjectText(m);
    // The directory part of the subject is dropped as the host path syntax splits it, so a reply
    // naming a full path still counts under its bare file name.
    answers[std::filesystem::path(subject).filename().string()]++;
  }
  return answers;
}

std::vector<std::string> BrokenReplies(const NetmailHome& home) {
  std::vector<std::string> broken;
  for (const std::string& name : home.Replies()) {
    const std::string bytes = home.Read("out/" + name);
    // 190 bytes is the fixed header ParseMessage reads: text fields of 36, 36, 72 and 20 bytes
    // plus 13 two-byte words. A whole message also ends in the NUL written after the body. The
    // size test comes first, so back() is never called on an empty file.
    if (bytes.size() < 190 || bytes.back() != '\0') broken.push_back(name);
  }
  return broken;
}

int MarkedRequests(const NetmailHome& home) {
  int marked = 0;
  // Only entries ending exactly in .msg are read; other files in in/ are skipped.
  for (const auto& e : std::filesystem::directory_iterator(home.Path("in"))) {
    if (e.path().extension() != ".msg") continue;
    const netmail_test::StoredMessage m = home.Input(e.path().filename().string());
    if ((m.attribute & 4) != 0) ++marked;
  }
  return marked;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

std::string UnprivilegedRunner() {
  // Empty when not root, so the callers exec the server directly.
  return RunningAsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

bool RunnerCanStartServer(const NetmailHome& home, const std::string& runner) {
  // Runs test -x on the binary under the runner instead of the server, so it succeeds only when
  // the runner's user can reach and execute that path.
  const blackbox::RunResult r = blackbox::Run(
      "/bin/sh", {"-c", "exec " + runner + " test -x \"$0\"", blackbox::BuildDir() + "/kelvor"},
      home.Path());
  return r.exitCode == 0;
}

void OpenToEveryone(const NetmailHome& home) {
  namespace fs = std::filesystem;
  // perm_options::add only sets bits and never removes any. The home directory itself is not
  // visited by the recursive iterator, so it is opened first. Directories get every bit; files get
  // read and write but no execute.
  fs::permissions(home.Path(), fs::perms::all, fs::perm_options::add);
  for (const auto& e : fs::recursive_directory_iterator(home.Path())) {
    fs::permissions(e.path(),
                    e.is_directory() ? fs::perms::all
                                     : fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write |
                                           fs::perms::others_read | fs::perms::others_write,
                    fs::perm_options::add);
  }
}

}  // namespace hardening
