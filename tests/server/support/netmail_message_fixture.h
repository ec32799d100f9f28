#pragma once
// A temporary directory tree, a plain console captured in a file and a log
// channel on a file, for the tests of stored messages, requests and search.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "platform/console/console.h"
#include "platform/files/dos_path.h"
#include "platform/files/file.h"
#include "server/context/settings.h"
#include "server/netmail/answer_batch.h"
#include "server/journal/answer_journal.h"
#include "server/message/output_names.h"
#include "server/message/reply_message.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace netmail_test {

namespace fs = std::filesystem;

class NetmailFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kvnetmail-XXXXXX").string();
    root_ = fs::canonical(fs::path(::mkdtemp(pattern.data())));
    platform::ResetCurrentDirectories();
    screen_ = std::tmpfile();
    console_ = std::make_unique<platform::Console>(screen_, false);
    out_ = std::make_unique<server::Output>(*console_, run_);
    run_.nf2.Open(2, Host("log.txt"), platform::File::Mode::Write);
  }

  void TearDown() override {
    run_.nf2.Close();
    out_.reset();
    console_.reset();
    std::fclose(screen_);
    platform::ResetCurrentDirectories();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Host(const std::string& relative) const { return (root_ / relative).string(); }
  void Dir(const std::string& relative) const { fs::create_directories(root_ / relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return fs::exists(root_ / relative); }

  // One whole reply written as the road writes it: staged, then published by
  // a commit with the home in the test directory. Returns the path it was
  // planned under (the commit moves it on when the name was taken meanwhile).
  std::string PublishReply(const std::string& netmailOut, const server::ReplyEnvelope& envelope,
                           std::string_view subject, std::uint16_t attribute,
                           std::string_view text, std::int32_t& counter,
                           server::OutputNames* names = nullptr) {
    server::AnswerJournal journal(root_.string(), netmailOut, *out_);
    server::ReplyWriter writer(journal.NewStagedFile(), envelope, subject, attribute);
    writer.Write(text);
    server::AnswerBatch::Answer answer;
    answer.replies.push_back(writer.Finish(netmailOut, counter, *out_, names));
    const std::string planned = answer.replies.back().plannedPath;
    server::AnswerBatch batch(journal, {});
    batch.Add(std::move(answer));
    batch.Commit(*out_);
    return planned;
  }

  // The log so far, each line without its time of day ("hh:mm:ss ").
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string log = Read("log.txt");
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t end = log.find("\r\n", start);
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(start, end - start);
      lines.push_back(line.size() >= 9 ? line.substr(9) : line);
      start = end + 2;
    }
    return lines;
  }

  static std::string Cp(const char* utf8) { return common::Cp(utf8); }

  fs::path root_;
  std::FILE* screen_ = nullptr;
  std::unique_ptr<platform::Console> console_;
  server::RunState run_;
  server::Settings settings_;
  std::unique_ptr<server::Output> out_;
};

}  // namespace netmail_test
