// Hostile input from the network: control sequences in names and subjects,
// request words that try to leave the file areas, huge and malformed
// messages, and message files that vanish between listing and reading.
// Each has a defined outcome; none crashes the server or lets its memory
// grow with the size of the message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/hardening_support.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;
using netmail_test::Request;

constexpr std::uint16_t kFileAttached = 16;
constexpr std::uint16_t kReceived = 4;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer reserves terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

// Address space for one run: a few times what the server needs, far below
// the size of the big messages below.
std::string MemoryLimit() { return kSanitized ? ":" : "ulimit -v 60000"; }

bool HasControlBytes(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 32 && c != '\n') || c == 127) return true;
  }
  return false;
}

// A request followed by `extra` raw bytes before the final NUL.
void PutBigRequest(const NetmailHome& home, const std::string& name, const Request& r,
                   std::size_t extraBytes, char fill) {
  std::string bytes = netmail_test::BuildMessage(r);
  bytes.pop_back();  // the NUL goes after the filling
  std::ofstream f(home.Path("in/" + name), std::ios::binary);
  f << bytes;
  const std::string chunk(1 << 20, fill);
  for (std::size_t done = 0; done < extraBytes; done += chunk.size()) f << chunk;
  f << '\0';
}

TEST(HardeningHostile, ControlSequencesNeverReachTheScreenAndAreEscapedInTheLog) {
  NetmailHome home;
  home.Config({"LogLevel=3"});
  Request r;
  r.from = "\x1b[2J\x1b]0;owned\x07Ivan\x7f";
  r.subject = "\x1b[31mreadme.txt\r\n\x1b[0m";
  home.Put("0001.msg", r);

  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_FALSE(HasControlBytes(run.out)) << run.out;
  EXPECT_TRUE(Contains(run.out, "readme.txt")) << run.out;
  // The log keeps what they were, escaped: no terminal showing it obeys them.
  EXPECT_TRUE(Contains(home.Read("kv.log"), "\\x1b[31mreadme.txt\\x0d\\x0a\\x1b[0m"))
      << home.Read("kv.log");
  EXPECT_FALSE(Contains(home.Read("kv.log"), "\x1b"));
  ASSERT_EQ(home.Replies().size(), 1u);
}

TEST(HardeningHostile, RequestWordsNeverLeaveTheFileAreas) {
  NetmailHome home;
  home.Config();
  home.Write("secret.txt", "not for the network\r\n");
  const std::vector<std::string> words = {
      "..\\secret.txt",       "../secret.txt",       "..",
      "...",                  "/etc/passwd",         "\\etc\\passwd",
      "c:\\etc\\passwd",      "C:/etc/passwd",       "c:secret.txt",
      "files\\..\\secret.txt", "readme.txt\\..\\..\\secret.txt",
      "%2e%2e/secret.txt",    home.Path("secret.txt"),
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    Request r;
    r.subject = words[i];
    home.Put(std::to_string(i + 1) + ".msg", r);
  }

  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  // Every word is refused with a text reply (ReplyWrong=yes); none attaches.
  EXPECT_EQ(home.Replies().size(), words.size());
  for (const std::string& name : home.Replies()) {
    const netmail_test::StoredMessage m = home.Reply(name);
    EXPECT_EQ(m.attribute & kFileAttached, 0) << netmail_test::SubjectText(m);
    EXPECT_FALSE(Contains(m.body, "not for the network"));
  }
}

TEST(HardeningHostile, SymbolicLinkPlacedInAnAreaIsFollowed) {
  NetmailHome home;
  home.Config();
  home.Write("outside/shared.txt", "shared by the sysop\r\n");
  std::filesystem::create_symlink(home.Path("outside/shared.txt"), home.Path("files/shared.txt"));
  Request r;
  r.subject = "shared.txt";
  home.Put("0001.msg", r);

  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  ASSERT_EQ(home.Replies().size(), 1u);
  const netmail_test::StoredMessage reply = home.Reply(home.Replies()[0]);
  EXPECT_NE(reply.attribute & kFileAttached, 0);
  EXPECT_EQ(netmail_test::SubjectText(reply), home.Path("files/shared.txt"));
}

TEST(HardeningHostile, HundredMegabyteMessageIsAnsweredInBoundedMemory) {
  NetmailHome home;
  home.Config();
  Request r;
  r.subject = "readme.txt";
  PutBigRequest(home, "0001.msg", r, 100u << 20, 'A');

  const blackbox::RunResult run = hardening::RunWithLimits(home, MemoryLimit());
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  ASSERT_EQ(home.Replies().size(), 1u);
  EXPECT_NE(home.Reply(home.Replies()[0]).attribute & kFileAttached, 0);
  EXPECT_NE(home.Input("0001.msg").attribute & kReceived, 0);
}

struct MalformedCase {
  const char* name;
  std::string head;       // the message up to the filling
  std::size_t fillBytes;  // then this many bytes of `fill`, and a NUL
  char fill;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class HardeningMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Messages that give no address to answer: ignored, left unmarked, and the
// run goes on to answer the sound request beside them.
TEST_P(HardeningMalformed, IgnoredWithoutHarmToTheOthers) {
  const MalformedCase& c = GetParam();
  NetmailHome home;
  home.Config();
  {
    std::ofstream f(home.Path("in/0001.msg"), std::ios::binary);
    f << c.head;
    const std::string chunk(1 << 20, c.fill);
    for (std::size_t done = 0; done < c.fillBytes; done += chunk.size()) {
      f.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), c.fillBytes - done)));
    }
    f << '\0';
  }
  Request sound;
  sound.subject = "readme.txt";
  home.Put("0002.msg", sound);

  const blackbox::RunResult run = hardening::RunWithLimits(home, MemoryLimit());
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  ASSERT_EQ(home.Replies().size(), 1u);
  EXPECT_NE(home.Input("0002.msg").attribute & kReceived, 0);
  EXPECT_EQ(home.Input("0001.msg").attribute & kReceived, 0);
}

std::string HeadWithBody(const std::string& body) {
  Request r;
  r.subject = "readme.txt";
  r.body = body;
  std::string bytes = netmail_test::BuildMessage(r);
  bytes.pop_back();
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HardeningMalformed,
    ::testing::Values(
        MalformedCase{"AllBytesOne", std::string(), 1u << 20, '\x01'},
        MalformedCase{"BodyOfOnes", HeadWithBody(""), 4u << 20, '\x01'},
        MalformedCase{"MegabyteIntlWithoutCr", HeadWithBody("\x01INTL 1:234/56 1:234/"),
                      16u << 20, '9'},
        MalformedCase{"MegabyteMsgidWithoutCr", HeadWithBody("\x01MSGID: 1:234/"), 16u << 20,
                      '7'}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HardeningHostile, NamesAndSubjectWithoutNulAreRead) {
  NetmailHome home;
  home.Config();
  Request r;
  r.from = std::string(36, 'A');
  r.to = "Files" + std::string(31, ' ');
  r.subject = "readme.txt" + std::string(62, ' ');
  home.Put("0001.msg", r);

  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  ASSERT_EQ(home.Replies().size(), 1u);
  const netmail_test::StoredMessage reply = home.Reply(home.Replies()[0]);
  EXPECT_NE(reply.attribute & kFileAttached, 0);
  EXPECT_EQ(reply.to.substr(0, 35), std::string(35, 'A'));
}

// A message file gone between listing and reading (a dangling name), and a
// name that turned into a directory: skipped, the others answered.
TEST(HardeningHostile, MessageFileVanishedOrReplacedIsSkipped) {
  NetmailHome home;
  home.Config();
  std::filesystem::create_symlink(home.Path("in/gone.tmp"), home.Path("in/0001.msg"));
  std::filesystem::create_directories(home.Path("in/0002.msg"));
  Request sound;
  sound.subject = "readme.txt";
  home.Put("0003.msg", sound);

  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(home.Replies().size(), 1u);
  EXPECT_NE(home.Input("0003.msg").attribute & kReceived, 0);
}

}  // namespace
