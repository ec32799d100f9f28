#pragma once
// Helpers of the hardening tests: runs of the server under resource limits,
// many requests for distinct files, and the counting of their answers.
#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace hardening {

// The server run through /bin/sh with `limits` executed first (for example
// "ulimit -f 64; trap '' XFSZ"), in the home of `home`, started by `runner`
// (a command that runs its arguments, such as UnprivilegedRunner()) when given.
blackbox::RunResult RunWithLimits(const netmail_test::NetmailHome& home,
                                  const std::string& limits, const std::string& runner = {});

// Puts `count` requests 0001.msg ... into the input directory, request i
// asking for file "fNNNN.txt", which is put into the file area.
void PutFileRequests(const netmail_test::NetmailHome& home, int count);

// For every requested file name ("fNNNN.txt"): how many file replies in the
// output directory attach it.
std::map<std::string, int> AnswersPerFile(const netmail_test::NetmailHome& home);

// Reply files in the output directory that are not whole stored messages
// (shorter than a header, or not ending in NUL).
std::vector<std::string> BrokenReplies(const netmail_test::NetmailHome& home);

// Input messages carrying the Received bit.
int MarkedRequests(const netmail_test::NetmailHome& home);

// True when the test itself runs as root (permissions do not stop it).
bool RunningAsRoot();

// For a test running as root: a command that runs the server as the user
// nobody, whom permissions do stop; empty otherwise.
std::string UnprivilegedRunner();

// Whether the server can be started through `runner` at all (the build may
// lie in a directory the user nobody cannot enter).
bool RunnerCanStartServer(const netmail_test::NetmailHome& home, const std::string& runner);

// Makes every directory and file of the home readable and writable by
// everyone, so that an unprivileged server can work in it.
void OpenToEveryone(const netmail_test::NetmailHome& home);

}  // namespace hardening
