// Strangers' bytes in the log: names, subjects and requested names that
// hold ESC, CR, LF or other control bytes reach the log in an escaped form
// ("\x1b"), so a terminal showing the log obeys none of them and no line of
// the log is split or forged; code page 866 letters and byte 255 stay.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

// The raw log's lines (CR LF ends them); false when a control byte stands
// anywhere but in a CR LF.
bool OnlyPlainLines(const std::string& log, std::string& bad) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto b = static_cast<unsigned char>(log[i]);
    const bool lineEnd = (b == '\r' && i + 1 < log.size() && log[i + 1] == '\n') ||
                         (b == '\n' && i > 0 && log[i - 1] == '\r');
    if ((b < 32 || b == 127) && !lineEnd) {
      bad = log.substr(i < 40 ? 0 : i - 40, 80);
      return false;
    }
  }
  return true;
}

TEST(LogEscape, StrangersControlBytesAreEscapedInTheLog) {
  NetmailHome home;
  home.Config({"LogLevel=3"});
  home.Put("0001.msg", netmail_test::RequestFrom(100, "evil\x1b[2j\x07.zip\x7f\xff"));
  // A letter to another name: the log names its sender and addressee.
  netmail_test::Request other = netmail_test::RequestFrom(101, "readme.txt");
  other.from = "Mal\r12:00:00 forged line\x1b]0;title\x07";
  other.to = "Nobody\n";
  home.Put("0002.msg", other);
  const blackbox::RunResult scan = home.Run();
  ASSERT_EQ(scan.exitCode, 1) << scan.out;
  const blackbox::RunResult mailer = home.RunSrif("name\x1b[31m\x01.zip\r\nplain.zip\r\n");
  ASSERT_EQ(mailer.exitCode, 0) << mailer.out;

  const std::string log = home.Read("kv.log");
  std::string bad;
  EXPECT_TRUE(OnlyPlainLines(log, bad)) << bad;
  for (const std::string& escaped : {std::string("evil\\x1b[2j\\x07.zip\\x7f\xff"),
                                     std::string("Mal\\x0d12:00:00 forged line\\x1b]0;title\\x07"),
                                     std::string("name\\x1b[31m\\x01.zip")}) {
    EXPECT_TRUE(Contains(log, escaped)) << escaped << "\n" << netmail_test::FromCp866(log);
  }
  // The screen shows them neutralised, as it always did.
  EXPECT_FALSE(Contains(scan.out, "\x1b")) << scan.out;
  EXPECT_FALSE(Contains(mailer.out, "\x1b")) << mailer.out;
}

}  // namespace
