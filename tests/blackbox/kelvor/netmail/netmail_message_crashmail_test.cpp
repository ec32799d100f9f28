// The server answers a request that independent FTN software wrote: a
// packet made by crashwrite and tossed by crashmail into a *.msg netmail
// directory (tests/server/message/netmail_message_fixtures). The reply is checked
// byte by byte against the request's own bytes.
#include <algorithm>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/run_program.h"

namespace {

namespace fs = std::filesystem;

// Reads the request that crashmail tossed, as raw bytes; the test below checks that it is 280
// bytes long.
std::string Fixture() {
  const std::string path =
      blackbox::SourceDir() + "/tests/server/message/netmail_message_fixtures/crashmail_request.msg";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a 16-bit little-endian word at `offset`. The caller must leave room for two bytes.
std::uint16_t WordAt(const std::string& b, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[offset]) |
                                    (static_cast<unsigned char>(b[offset + 1]) << 8));
}

// Writes `value` as a little-endian word at `offset`, low byte first. It mirrors WordAt.
void PutWord(std::string& b, std::size_t offset, std::uint16_t value) {
  b[offset] = static_cast<char>(value & 0xFF);
  b[offset + 1] = static_cast<char>(value >> 8);
}

// Each test gets a fresh home: the netmail, queue, temp and area directories, every template the
// config names, and a kelvor.cfg written with CRLF line ends.
class CrashmailRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"in", "out", "queue", "temp", "files", "faq"}) {
      fs::create_directories(home_ / dir);
    }
    home_.Write("files/readme.txt", "The file asked for.\r\n");
    home_.Write("faq/intro.txt", "Topic.\r\n");
    home_.Write("kvmsg.tpl", "Your file is attached.\r\n");
    for (const char* name : {"kvwrong.tpl", "kvhelp.tpl", "kvlist.tpl", "kvtopic.tpl",
                             "kvqueue.tpl", "faqlist.txt"}) {
      home_.Write(name, "text\r\n");
    }
    const std::string h = home_.path().string();
    // MaxFileSize=64 keeps the short readme.txt within the limit. UseQueue=no and GenerateStat=no
    // keep kelvor.que and the statistics out of the picture, so the run leaves only the reply, the
    // marked request and kelvor.log.
    const std::vector<std::string> lines = {
        "Address=2:5020/1", "KvName=Files", "KvAddr=2:5020/1", "Origin=Test station",
        "Tearline=Kelvor", "SendOtherHost=no", "AllowGate=no", "IgnoreCase=no",
        "ReplyWrong=yes", "UseMSGID=no", "NetmailIn=" + h + "/in", "NetmailOut=" + h + "/out",
        "QueueNetmail=" + h + "/queue", "TempPath=" + h + "/temp", "KillProcessed=no",
        "KvMsg=kvmsg.tpl", "KvWrong=kvwrong.tpl", "KvHelp=kvhelp.tpl", "KvList=kvlist.tpl",
        "KvTopic=kvtopic.tpl", "KvQueueMsg=kvqueue.tpl", "FaqList=faqlist.txt",
        "FilePath=" + h + "/files 'Files'", "TopicPath=" + h + "/faq 'Topics'",
        "KvIndex=files.bbs", "MaxFileSize=64", "MaxTopicSize=10000", "UseQueue=no",
        "GenerateStat=no", "CreateLog=yes", "LogName=kelvor.log", "LogLevel=2"};
    std::string cfg;
    for (const std::string& line : lines) cfg += line + "\r\n";
    home_.Write("kelvor.cfg", cfg);
  }

  // KELVOR_FAKE_TIME fixes the clock, so the date in the reply header is a known value.
  blackbox::RunResult RunServer() const {
    return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, home_.path(),
                         {{"KELVOR_HOME", home_.path().string()},
                          {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}});
  }

  // Lists every entry in out, not only *.msg names, so a stray temporary file would also fail the
  // count.
  std::vector<std::string> Replies() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home_ / "out")) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  blackbox::TempHome home_;
};

TEST_F(CrashmailRequest, AnsweredWithTheFileAttached) {
  const std::string request = Fixture();
  ASSERT_EQ(request.size(), 280u);
  home_.Write("in/2.msg", request);

  const blackbox::RunResult r = RunServer();
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;  // bytes were sent today

  const std::vector<std::string> replies = Replies();
  ASSERT_EQ(replies.size(), 1u) << r.out;
  ASSERT_TRUE(replies[0].ends_with(".msg")) << replies[0];
  const std::string reply = home_.Read("out/" + replies[0]);

  // The header: the request's, names and address pairs exchanged.
  std::string header = request.substr(0, 190);
  // The reply's header starts as a copy of the request's first 190 bytes. The two 36-byte name
  // fields then change places.
  header.replace(0, 36, request.substr(36, 36));
  header.replace(36, 36, request.substr(0, 36));
  // The subject is the attached file's full path. For a path of 30 bytes, 30 NULs are appended
  // (the lesser of 30 and 72 − 30 = 42), and the field is then padded with 12 spaces to 72. The
  // limit of 71 leaves room for at least one NUL.
  std::string subject = (home_.path() / "files" / "readme.txt").string();
  ASSERT_LE(subject.size(), 71u);
  subject.append(std::min(subject.size(), 72 - subject.size()), '\0');
  subject.resize(72, ' ');
  header.replace(72, 72, subject);
  // The 20-byte date field matches the fake clock of RunServer.
  header.replace(144, 20, "13 Dec 26  10:00:00 ");
  // Each from/to pair of address words is swapped, so the reply goes back to where the request
  // came from.
  for (const auto& [to, from] : {std::pair{166, 168}, {168, 166}, {172, 174}, {174, 172},
                                 {176, 178}, {178, 176}, {180, 182}, {182, 180}}) {
    PutWord(header, static_cast<std::size_t>(to), WordAt(request, static_cast<std::size_t>(from)));
  }
  PutWord(header, 186, 401);
  ASSERT_GE(reply.size(), 190u);
  EXPECT_EQ(reply.substr(0, 190), header);

  // The body: INTL requester first, the requester's point as TOPT, our MSGID.
  const std::string head = "\x01INTL 2:5020/100 2:5020/1\r\x01TOPT 7\r\x01MSGID: 2:5020/1 1d9e6a0";
  ASSERT_EQ(reply.substr(190, head.size()), head);
  // The only byte of the body not fixed by the test comes right after the MSGID prefix. It must be
  // a lowercase hex digit.
  const char random = reply[190 + head.size()];
  EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(random)) && !std::isupper(random));
  const std::string tail = std::string("\r\x01PID: The Kelvor v5.0\r") + "Your file is attached.\r" +
                           "\r--- Kelvor\r" + " * Origin: Test station (2:5020/1)\r" + '\0';
  EXPECT_EQ(reply.substr(190 + head.size() + 1), tail);

  // The request: only the Received bit is new.
  std::string answered = request;
  // The answered request must equal the original byte for byte, except that bit 4 of the attribute
  // word is set.
  PutWord(answered, 186, static_cast<std::uint16_t>(WordAt(request, 186) | 4));
  EXPECT_EQ(home_.Read("in/2.msg"), answered);
}

TEST_F(CrashmailRequest, AnsweredRequestIsNotAnsweredAgain) {
  home_.Write("in/2.msg", Fixture());
  ASSERT_EQ(RunServer().exitCode, 1);
  const std::vector<std::string> first = Replies();
  RunServer();
  EXPECT_EQ(Replies().size(), first.size());
  // The log is stored in CP866, so it is converted before the UTF-8 text is searched.
  const std::string log = blackbox::FromCp866(home_.Read("kelvor.log"));
  EXPECT_NE(log.find("письмо 2.msg от Ivan Petrov к Files уже было обработано"), std::string::npos)
      << log;
}

}  // namespace
