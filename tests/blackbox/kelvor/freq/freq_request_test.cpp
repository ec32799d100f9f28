// kelvor --srif: a mailer's file request answered by the built server in a
// temporary home, as binkd's exec line runs it; its response list, log,
// status report, day's traffic and statistics; netmail requests with the
// magic names and passwords of freq.cfg.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::CountOf;
using netmail_test::FromCp866;
using netmail_test::NetmailHome;
using netmail_test::ToCp866;

constexpr const char* kToday = "12-13-2026";

class FreqRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Config({"UseQueue=yes", "MaxDaySize=0"});
    home_.Write("files/Nodelist.Txt", std::string(300, 'n'));
    home_.Write("files/secret.zip", std::string(50, 's'));
    home_.Write("outside.txt", "outside the areas");
    std::filesystem::create_directories(home_.Path("mailer"));
    home_.Write("kvfreq.tpl", ToCp866("Hello @name from @kvnm at @addr to @from\r\n@reqs@sent\r\n"));
  }

  // The SRIF binkd writes, for the request list `requests`.
  void Request(const std::string& requests, const std::string& name = "0001",
               const std::string& extra = "RemoteStatus PROTECTED\n",
               const std::string& sysop = "sysop") {
    home_.Write("mailer/" + name + ".req", requests);
    home_.Write("mailer/" + name + ".srf",
                "Sysop " + sysop + "\nAKA 1:234/99.5@fidonet\nAKA 2:5020/2@fidonet\nBaud 115200\n"
                "Time -1\nRequestList " + home_.Path("mailer/" + name + ".req") +
                "\nResponseList " + home_.Path("mailer/" + name + ".rsp") + "\n" + extra +
                "SystemStatus LISTED\nCallerID 127.0.0.1\nSessionType OTHER\n");
  }

  blackbox::RunResult Srif(const std::string& name = "0001") const {
    return blackbox::Run(blackbox::BuildDir() + "/kelvor",
                         {"--srif", home_.Path("mailer/" + name + ".srf")}, home_.Path(),
                         {{"KELVOR_HOME", home_.Path()}, {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}});
  }

  std::string Response(const std::string& name = "0001") const {
    return home_.Read("mailer/" + name + ".rsp");
  }

  long long QueueCount() const {
    const std::string que = home_.Read("kelvor.que");
    EXPECT_EQ(que.substr(0, 10), kToday);
    return std::stoll(que.substr(12));
  }

  NetmailHome home_;
};

TEST_F(FreqRequest, AnswersListsReportsAndCounts) {
  home_.Write("freq.cfg", "Magic NODES " + home_.Path("files/nodelist.txt") +
                              "\nPassword secret.zip Open$esame\n");
  Request("NODELIST.TXT\r\nsecret.zip !Open$esame\r\nmissing.zip\r\n../kelvor.cfg\r\n"
          "nodes\r\nsecret.zip !wrong\r\nnodelist.txt\r\n");
  const blackbox::RunResult r = Srif();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The host paths binkd sends, in request order, the letter case on disk.
  EXPECT_EQ(Response(), "+" + home_.Path("files/Nodelist.Txt") + "\r\n+" +
                            home_.Path("files/secret.zip") + "\r\n");

  // The status report, to the caller's main address, "Sysop" for binkd's
  // "sysop", from the robot's first name, numbered 2 or above.
  const std::vector<std::string> replies = home_.Replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_GE(std::stoi(replies[0]), 2);
  const netmail_test::StoredMessage m = home_.Reply(replies[0]);
  EXPECT_EQ(m.to, "Sysop");
  EXPECT_EQ(m.from, "Files");
  EXPECT_EQ(m.attribute, 385);
  EXPECT_EQ(m.origZone, 1);
  EXPECT_EQ(m.origNet, 234);
  EXPECT_EQ(m.origNode, 56);
  EXPECT_EQ(m.destNet, 234);
  EXPECT_EQ(m.destNode, 99);
  EXPECT_EQ(m.destPoint, 5);
  EXPECT_TRUE(Contains(m.body, "\x01INTL 1:234/99 1:234/56\r\x01TOPT 5\r\x01MSGID: 1:234/56 "));
  EXPECT_TRUE(Contains(m.body, "\r\x01PID: The Kelvor v5.0\r"));
  const std::string text = FromCp866(m.body);
  EXPECT_TRUE(Contains(text, "Hello Sysop from Files at 1:234/56 to 1:234/99.5\r")) << text;
  EXPECT_TRUE(Contains(text, " NODELIST.TXT             - послан (300 байт)\r")) << text;
  // Named again (another letter case, the magic name): listed, sent once.
  EXPECT_EQ(CountOf(text, "послан (300 байт)"), 1) << text;
  EXPECT_TRUE(Contains(text, " nodelist.txt             - уже послан по строке выше\r")) << text;
  EXPECT_TRUE(Contains(text, "   Nodelist.Txt           - уже послан по строке выше\r")) << text;
  EXPECT_TRUE(Contains(text, " missing.zip              - не найден\r")) << text;
  EXPECT_TRUE(Contains(text, " ../kelvor.cfg            - не найден\r")) << text;
  // A wrong password is answered as a name that is not there.
  EXPECT_TRUE(Contains(text, " secret.zip               - не найден\r")) << text;
  // The magic file was sent already: once a session.
  EXPECT_TRUE(Contains(text, "Послано файлов: 2, байт: 350\r")) << text;
  EXPECT_TRUE(Contains(m.body, "\r--- Kelvor\r * Origin: Test station (1:234/56)\r"));
  EXPECT_EQ(m.body.back(), '\0');

  // Today's traffic: the files (the report takes nothing of the day's limit
  // for files); the statistics: one line per file.
  EXPECT_EQ(QueueCount(), 350);
  EXPECT_EQ(home_.Read("kelvor.sta"),
            std::string(kToday) + "\r\nSysop - 1:234/99\r\nSysop - 1:234/99\r\n");

  // The log: one block, in the server's form (the head line first, which
  // the scan's rotation knows a log of its own by), no password in it.
  const std::string log = home_.Log();
  EXPECT_EQ(log.rfind(std::string(79, '=') +
                          "\r\n12-13-2026/10:00:00 --==-->  Orm Kelvor: запрос файлов через мейлер\r\n",
                      0),
            0u)
      << log;
  EXPECT_TRUE(Contains(log, "10:00:00 >> файл отдан мейлеру: " + home_.Path("files/Nodelist.Txt") +
                                " (300 байт)\r\n"));
  EXPECT_TRUE(Contains(log, "10:00:00 неверный пароль к файлу 'secret.zip'\r\n"));
  EXPECT_TRUE(Contains(log, "10:00:00 Итого отдано мейлеру: 2 файл(а,ов), 350 байт\r\n"));
  EXPECT_TRUE(Contains(log, "10:00:00 >> отчет о запросе послан в письме "));
  EXPECT_TRUE(Contains(log, "--==-->  Orm Kelvor завершил работу успешно\r\n"));
  EXPECT_FALSE(Contains(log, "$esame"));
  EXPECT_FALSE(Contains(log, "wrong"));
}

TEST_F(FreqRequest, WithoutFreqCfgTheDefaultsServeTheAreas) {
  std::string requests;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    home_.Write("files/" + name, "x");
    requests += name + "\r\n";
  }
  Request(requests);
  home_.Write("kvfreq.tpl", "");
  std::filesystem::remove(home_.Path("kvfreq.tpl"));
  const blackbox::RunResult r = Srif();
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Ten files a session.
  EXPECT_EQ(CountOf(Response(), "\r\n"), 10);
  EXPECT_TRUE(Contains(home_.Log(), "файл f10.txt не послан: лимит файлов за сессию"));
  // The report is on, but its template is missing: said, and no message.
  EXPECT_TRUE(Contains(home_.Log(), "Не найден шаблон отчета ReportTemplate: "));
  EXPECT_TRUE(home_.Replies().empty());
  EXPECT_EQ(QueueCount(), 10);
}

TEST_F(FreqRequest, UnusableSrifGetsAnEmptyResponseAndExitCodeThree) {
  const struct {
    std::string srif;
    std::string logged;
  } cases[] = {
      {"Sysop x\nRequestList " + home_.Path("mailer/0001.req") + "\nResponseList " +
           home_.Path("mailer/0001.rsp") + "\n",
       "В файле SRIF нет ни одного адреса AKA - запрос отклонен"},
      {"AKA 2:5020/2\nRequestList " + home_.Path("mailer/none.req") + "\nResponseList " +
           home_.Path("mailer/0001.rsp") + "\n",
       "Не удалось прочитать список запроса "},
      {"AKA 2:5020/2\nResponseList " + home_.Path("mailer/0001.rsp") + "\n",
       "В файле SRIF нет RequestList - запрос отклонен"},
  };
  for (const auto& c : cases) {
    home_.Write("mailer/0001.req", "secret.zip\r\n");
    home_.Write("mailer/0001.rsp", "+/etc/passwd\r\n");  // whatever was there goes
    home_.Write("mailer/0001.srf", c.srif);
    const blackbox::RunResult r = Srif();
    EXPECT_EQ(r.exitCode, 3) << c.logged << r.out;
    EXPECT_EQ(Response(), "") << c.logged;
    EXPECT_TRUE(Contains(home_.Log(), c.logged)) << home_.Log();
  }
  EXPECT_TRUE(home_.Replies().empty());
  // No ResponseList at all: nothing to write; no SRIF at all: the same.
  home_.Write("mailer/0001.srf", "AKA 2:5020/2\nRequestList " + home_.Path("mailer/0001.req") + "\n");
  EXPECT_EQ(Srif().exitCode, 3);
  EXPECT_EQ(Srif("none").exitCode, 3);
  EXPECT_TRUE(Contains(home_.Log(), "Не удалось прочитать файл SRIF "));
}

TEST_F(FreqRequest, UnprotectedSessionsAllowedOrRefused) {
  Request("secret.zip\r\n", "0001", "RemoteStatus UNPROTECTED\n");
  EXPECT_EQ(Srif().exitCode, 0);
  EXPECT_EQ(Response(), "+" + home_.Path("files/secret.zip") + "\r\n");
  home_.Write("freq.cfg", "Unprotected refuse\n");
  const blackbox::RunResult r = Srif();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Response(), "");
  EXPECT_TRUE(Contains(home_.Log(), "Сессия без пароля - запросы не обслуживаются"));
  EXPECT_EQ(home_.Replies().size(), 1u) << "no report for a refused session";
}

TEST_F(FreqRequest, BadFreqCfgLinesAreLoggedAndTheRestCounts) {
  home_.Write("freq.cfg", "Limit * Files 1\r\nFrobnicate yes\r\nMagic onlyname\r\n");
  Request("secret.zip\r\nnodelist.txt\r\n", "0001", "RemoteStatus PROTECTED\n", "Ivan Petrov");
  ASSERT_EQ(Srif().exitCode, 0);
  EXPECT_EQ(Response(), "+" + home_.Path("files/secret.zip") + "\r\n");
  const std::string log = home_.Log();
  const std::string cfg = home_.Path("freq.cfg");
  EXPECT_TRUE(Contains(log, ", строка 2: неизвестный ключ Frobnicate\r\n")) << log;
  EXPECT_TRUE(Contains(log, ", строка 3: не хватает значения\r\n")) << log;
  // A real name is the report's addressee.
  ASSERT_EQ(home_.Replies().size(), 1u);
  EXPECT_EQ(home_.Reply(home_.Replies()[0]).to, "Ivan Petrov");
}

// The netmail scan holds the home lock and the log's lock for its whole
// run; a request run needs neither.
TEST_F(FreqRequest, RunsWhileAScanHoldsTheHomeAndTheLog) {
  Request("secret.zip\r\n");
  home_.Write("kv.log", "");
  const int homeFd = ::open(home_.Path().c_str(), O_RDONLY | O_DIRECTORY);
  const int logFd = ::open(home_.Path("kv.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(::flock(homeFd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::flock(logFd, LOCK_EX | LOCK_NB), 0);
  const blackbox::RunResult r = Srif();
  ::close(logFd);
  ::close(homeFd);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Response(), "+" + home_.Path("files/secret.zip") + "\r\n");
  EXPECT_TRUE(Contains(home_.Log(), "Итого отдано мейлеру: 1 файл(а,ов), 50 байт"));
}

// Netmail requests honour freq.cfg's magic names and passwords; without
// freq.cfg a subject with a "!" word is what it always was.
TEST_F(FreqRequest, NetmailRequestsWithMagicNamesAndPasswords) {
  netmail_test::Request plain;
  plain.subject = "secret.zip !anything";
  home_.Put("0001.msg", plain);
  ASSERT_EQ(home_.Run().exitCode, 1);
  ASSERT_EQ(home_.Replies().size(), 1u);
  EXPECT_EQ(netmail_test::SubjectText(home_.Reply(home_.Replies()[0])),
            home_.Path("files/secret.zip"));

  NetmailHome protectedHome;
  protectedHome.Config({});
  protectedHome.Write("files/secret.zip", "secret");
  protectedHome.Write("outside.txt", "outside");
  protectedHome.Write("freq.cfg", "Password secret.zip Pw\nMagic OUT " +
                                      protectedHome.Path("outside.txt") + "\n");
  const char* subjects[] = {"secret.zip", "secret.zip !pw", "SECRET.ZIP !Pw", "out"};
  for (int i = 0; i < 4; ++i) {
    netmail_test::Request r;
    r.subject = subjects[i];
    r.origNode = static_cast<std::uint16_t>(100 + i);
    r.body = "\x01INTL 1:234/56 1:234/" + std::to_string(100 + i) + "\r" + r.body.substr(r.body.find('\x01', 1));
    protectedHome.Put("000" + std::to_string(i + 1) + ".msg", r);
  }
  ASSERT_EQ(protectedHome.Run().exitCode, 1);
  std::vector<std::string> subjectsOut;
  for (const std::string& name : protectedHome.Replies()) {
    const netmail_test::StoredMessage m = protectedHome.Reply(name);
    subjectsOut.push_back(std::to_string(m.destNode) + " " + netmail_test::SubjectText(m) + " " +
                          std::to_string(m.attribute));
  }
  std::sort(subjectsOut.begin(), subjectsOut.end());
  EXPECT_EQ(subjectsOut, (std::vector<std::string>{
                             "100 secret.zip 385",  // no password: not found (KvWrong)
                             "101 secret.zip !pw 385",  // wrong letter case: not found
                             "102 " + protectedHome.Path("files/secret.zip") + " 401",
                             "103 " + protectedHome.Path("outside.txt") + " 401"}));
  const std::string log = protectedHome.Log();
  EXPECT_TRUE(Contains(log, "не указан пароль к файлу 'secret.zip'"));
  EXPECT_TRUE(Contains(log, "неверный пароль к файлу 'secret.zip'"));
  EXPECT_EQ(CountOf(log, "Запрошенный файл 'secret.zip' не был найден в системе"), 2);
}

}  // namespace
