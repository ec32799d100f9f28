// The road of one message seen from outside: which messages are accepted,
// the log lines of each refusal, real and broken input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using namespace netmail_test;

Request Asking(const std::string& subject) {
  Request r;
  r.subject = subject;
  return r;
}

TEST(NetmailRoad, MessageNotToOurNames) {
  struct Case {
    const char* to;
    const char* ignoreCase;
    bool ours;
  };
  const std::vector<Case> cases = {
      {"Other", "IgnoreCase=no", false},
      {"FILES", "IgnoreCase=no", false},
      {"FILES", "IgnoreCase=yes", true},
      {"  Files  ", "IgnoreCase=no", true},
  };
  for (const Case& c : cases) {
    NetmailHome h;
    h.Config({c.ignoreCase});
    Request r = Asking("%help");
    r.to = c.to;
    h.Put("1.msg", r);
    const auto run = h.Run();
    const std::string shown = std::string("письмо 1.msg от Ivan Petrov к ") +
                              std::string(c.to).substr(std::string(c.to).find_first_not_of(' '));
    EXPECT_EQ(h.Replies().size(), c.ours ? 1u : 0u) << c.to;
    if (!c.ours) {
      // Log level 1: the log gets the line without a time stamp; the screen the short form.
      EXPECT_TRUE(Contains(h.Log(), "\r\n" + shown + " не к нашей системе - имя не совпадает \r\n"))
          << h.Log();
      EXPECT_TRUE(Contains(run.out, shown + " не к нашей системе\n")) << run.out;
      EXPECT_EQ(h.Input("1.msg").attribute, 0);
    }
  }
}

TEST(NetmailRoad, NameMismatchNotLoggedAtLevelZero) {
  NetmailHome h;
  h.Config({"LogLevel=0"});
  Request r = Asking("%help");
  r.to = "Other";
  h.Put("1.msg", r);
  h.Run();
  EXPECT_FALSE(Contains(h.Log(), "имя не совпадает"));
}

TEST(NetmailRoad, EarlyEndsLeaveTheRequestAlone) {
  struct Case {
    const char* label;
    Request request;
    std::vector<std::string> config;
    std::string logLine;  // UTF-8, after the time stamp
  };
  Request answered = Asking("%help");
  answered.attribute = 4;
  Request noIntl = Asking("%help");
  noIntl.body = "\x01MSGID: 1:234/99 12345678\rPlease send me the help text, dear robot.\r";
  Request nothing = Asking("%help");
  nothing.body = "Please send me the help text, dear robot. No kludges at all here.\r";
  Request notOurs = Asking("%help");
  notOurs.body = "\x01INTL 1:234/57 1:234/99\rPlease send me the help text, dear robot.\r";
  Request ignored = Asking("%help");
  ignored.body = "\x01INTL 1:234/56 1:234/13\rPlease send me the help text, dear robot.\r";
  Request ignoredName = Asking("%help");
  ignoredName.from = "IVAN PETROV";
  const std::vector<Case> cases = {
      {"already answered", answered, {},
       " письмо 1.msg от Ivan Petrov к Files уже было обработано"},
      {"no INTL", noIntl, {}, " В файле 1.msg не найден клудж INTL - письмо игнорированно"},
      {"no INTL or MSGID", nothing, {"UseMSGID=yes"},
       " В файле 1.msg не найден клудж INTL или MSGID - письмо игнорированно"},
      {"not our address", notOurs, {"LogLevel=2"},
       " не к нашей системе - адресс не совпадает (возможно в конфигурации стоит адрес.0"},
      {"ignored address", ignored, {"IgnoreAddr=1:234/13"},
       " Файл 1.msg к Files с адреса 1:234/13 игнорирован"},
      {"ignored name", ignoredName, {"IgnoreName=Ivan Petrov"},
       " Файл 1.msg к Files от IVAN PETROV игнорирован"},
  };
  for (const Case& c : cases) {
    NetmailHome h;
    h.Config(c.config);
    h.Put("1.msg", c.request);
    const std::string before = h.Read("in/1.msg");
    const auto run = h.Run();
    EXPECT_EQ(run.exitCode, 0) << c.label;
    EXPECT_TRUE(h.Replies().empty()) << c.label;
    EXPECT_EQ(h.Read("in/1.msg"), before) << c.label;
    EXPECT_TRUE(Contains(h.Log(), c.logLine + "\r\n")) << c.label << "\n" << h.Log();
  }
}

TEST(NetmailRoad, AddressMismatchLogsTwoLinesFromLevelTwo) {
  Request r = Asking("%help");
  r.body = "\x01INTL 1:234/57 1:234/99\rPlease send me the help text, dear robot.\r";
  for (const char* level : {"LogLevel=1", "LogLevel=2"}) {
    NetmailHome h;
    h.Config({level});
    h.Put("1.msg", r);
    const auto run = h.Run();
    const bool detailed = std::string(level) == "LogLevel=2";
    EXPECT_EQ(Contains(h.Log(),
                       " письмо 1.msg от (Ivan Petrov : 1:234/99) к (Files : 1:234/57)\r\n"),
              detailed)
        << level;
    EXPECT_EQ(Contains(run.out, "письмо 1.msg от 1:234/99 к 1:234/57 не к нашей системе\n"),
              !detailed)
        << level << run.out;
  }
}

TEST(NetmailRoad, PointZeroOfOurAddressIsAccepted) {
  NetmailHome h;
  h.Config();
  Request r = Asking("%help");
  r.body = "\x01INTL 1:234/56 1:234/99\r\x01TOPT 0\rPlease send me the help text, robot.\r";
  h.Put("1.msg", r);
  h.Run();
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_TRUE(Contains(h.Log(), " Найден файл 1.msg к Files 1:234/56 от 1:234/99"));
}

TEST(NetmailRoad, MsgidGivesTheAddressesWithoutIntl) {
  NetmailHome h;
  h.Config({"UseMSGID=yes"});
  Request r = Asking("%help");
  r.body = "\x01MSGID: 1:234/99.7@fidonet 1a2b3c4d\rPlease send me the help text, robot.\r";
  h.Put("1.msg", r);
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u);
  const std::string body = h.Reply(h.Replies()[0]).body;
  EXPECT_EQ(body.rfind("\x01INTL 1:234/99 1:234/56\r\x01TOPT 7\r\x01MSGID: 1:234/56 ", 0), 0u)
      << body;
  EXPECT_TRUE(Contains(h.Read("kelvor.sta"), "Ivan Petrov - 1:234/99\r\n"));
}

TEST(NetmailRoad, ShortMessageIsSkippedSilently) {
  NetmailHome h;
  h.Config();
  std::string bytes = BuildMessage(Asking("%help"));
  bytes.resize(244);
  h.Write("in/7.msg", bytes);
  h.Run();
  EXPECT_TRUE(h.Replies().empty());
  EXPECT_FALSE(Contains(h.Log(), "7.msg"));
  EXPECT_EQ(h.Read("in/7.msg"), bytes);
}

TEST(NetmailRoad, BrokenInputIsNeverAnsweredNorFatal) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  const std::string header = BuildMessage(Asking("%help")).substr(0, 190);
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 37) % 256);
  const std::vector<Case> cases = {
      {"truncated after the header", header + std::string(60, 'x')},
      {"kludge without CR", header + "\x01INTL 1:234/56" + std::string(80, ' ')},
      {"garbage INTL", header + "\x01INTL \xff\xfe garbage\r" + std::string(80, 'g')},
      {"garbage MSGID", header + "\x01MSGID: @@@ :::\r" + std::string(80, 'g')},
      {"binary body", header + binary},
      {"long kludge without CR", header + "\x01INTL " + std::string(3000000, '1')},
  };
  for (const Case& c : cases) {
    NetmailHome h;
    h.Config({"UseMSGID=yes"});
    h.Write("in/1.msg", c.bytes);
    const auto run = h.Run();
    EXPECT_EQ(run.exitCode, 0) << c.label << run.out;
    EXPECT_TRUE(h.Replies().empty()) << c.label;
    EXPECT_TRUE(Contains(h.Log(), "завершил работу успешно")) << c.label;
  }
}

TEST(NetmailRoad, ControlCharactersFromMessagesNeverReachTheScreen) {
  NetmailHome h;
  h.Config();
  Request r = Asking("%help");
  r.to = "Robot\x1b[2J";
  h.Put("1.msg", r);
  Request ok = Asking("%help\x07");
  ok.from = "Ivan\x1b[31m";
  h.Put("2.msg", ok);
  const auto run = h.Run();
  EXPECT_FALSE(Contains(run.out, "\x1b")) << run.out;
  EXPECT_FALSE(Contains(run.out, "\x07"));
  // The log keeps what the bytes were, escaped.
  EXPECT_TRUE(Contains(h.Log(), "Robot\\x1b[2J")) << h.Log();
  EXPECT_FALSE(Contains(h.Log(), "\x1b"));
}

TEST(NetmailRoad, RequestWrittenByCrashmailIsAnswered) {
  NetmailHome h;
  std::ifstream f(blackbox::SourceDir() + "/tests/server/message/netmail_message_fixtures/crashmail_request.msg",
                  std::ios::binary);
  const std::string request((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(request.size(), 245u);
  h.Write("in/1.msg", request);
  h.Config({"Address=2:5020/1", "KvAddr=2:5020/1"});
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u) << h.Log();
  const StoredMessage m = h.Reply(h.Replies()[0]);
  EXPECT_EQ(m.to, "Ivan Petrov");
  EXPECT_EQ(m.attribute, 401);
  EXPECT_EQ(SubjectText(m), h.Path("files/ReadMe.txt"));
  EXPECT_EQ(m.body.rfind("\x01INTL 2:5020/100 2:5020/1\r\x01TOPT 7\r\x01MSGID: 2:5020/1 ", 0), 0u)
      << m.body;
  EXPECT_TRUE(Contains(m.body, " * Origin: Test station (2:5020/1)\r"));
  // The reply's addressee field is the request's sender field, all 36 bytes.
  EXPECT_EQ(h.Read("out/" + h.Replies()[0]).substr(36, 36), request.substr(0, 36));
  EXPECT_EQ(h.Input("1.msg").attribute & 4, 4);
}

}  // namespace
