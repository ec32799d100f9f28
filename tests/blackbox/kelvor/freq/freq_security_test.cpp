// kelvor --srif against a caller who means harm: guessing passwords with
// patterns and over many sessions, a report that grows with the request
// list or goes where the robot's netmail may not, the rules of kelvor.cfg
// for whom the robot answers, and paths and files of the mailer's that are
// not what they seem (a link, a FIFO, a "\" in a name).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

// One session as binkd describes it in its SRIF.
struct Session {
  std::string name = "0001";
  std::string sysop = "Ivan Petrov";
  std::vector<std::string> akas = {"1:234/99"};  // the robot is 1:234/56
  bool protectedSession = true;
  std::string callerId = "192.0.2.1";
  std::string requests;
};

class FreqSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Config({"UseQueue=yes", "MaxDaySize=0"});
    home_.Write("files/Nodelist.Txt", std::string(300, 'n'));
    home_.Write("files/secret.zip", std::string(50, 's'));
    std::filesystem::create_directories(home_.Path("mailer"));
    home_.Write("kvfreq.tpl", ToCp866("To @from\r\n@reqs@sent\r\n"));
  }

  std::string SrifText(const Session& s) const {
    std::string text = "Sysop " + s.sysop + "\n";
    for (const std::string& aka : s.akas) text += "AKA " + aka + "@fidonet\n";
    text += "RequestList " + home_.Path("mailer/" + s.name + ".req") + "\nResponseList " +
            home_.Path("mailer/" + s.name + ".rsp") + "\nRemoteStatus " +
            (s.protectedSession ? "PROTECTED" : "UNPROTECTED") + "\nSystemStatus LISTED\n" +
            "CallerID " + s.callerId + "\n";
    return text;
  }

  blackbox::RunResult Srif(const std::string& srifPath, int timeoutSeconds = 60) const {
    return blackbox::Run(blackbox::BuildDir() + "/kelvor", {"--srif", srifPath}, home_.Path(),
                         {{"KELVOR_HOME", home_.Path()},
                          {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}},
                         nullptr, timeoutSeconds);
  }

  // Writes the session's request list and SRIF and runs it.
  blackbox::RunResult Run(const Session& s) const {
    home_.Write("mailer/" + s.name + ".req", s.requests);
    home_.Write("mailer/" + s.name + ".srf", SrifText(s));
    return Srif(home_.Path("mailer/" + s.name + ".srf"));
  }

  std::string Response(const std::string& name = "0001") const {
    return home_.Read("mailer/" + name + ".rsp");
  }
  std::string Sent(const std::string& relative) const {
    return "+" + home_.Path(relative) + "\r\n";
  }

  NetmailHome home_;
};

// A wrong password given with a pattern counts as one given with the name,
// and the count holds for the caller over the day's sessions: a caller
// without a password by its addresses and by its network address, a
// protected one by its addresses, apart from callers without a password
// who give the same address.
TEST_F(FreqSecurity, BadPasswordsCountForPatternsAndOverTheDaysSessions) {
  home_.Write("freq.cfg", "Password secret.zip Open$esame\nBadPasswords 3\n");
  Session guesser;
  guesser.protectedSession = false;
  guesser.requests = "secret.zi? !guess1\r\nsecret.z?p !guess2\r\nnodelist.txt\r\n";
  ASSERT_EQ(Run(guesser).exitCode, 0);
  // Two guesses: the list goes on.
  EXPECT_EQ(Response(), Sent("files/Nodelist.Txt"));
  EXPECT_EQ(CountOf(home_.Log(), "неверный пароль к файлу 'secret.z"), 2);

  const struct {
    std::string what;
    std::vector<std::string> akas;
    bool protectedSession;
    std::string callerId;
    bool served;
  } sessions[] = {
      // The third guess of the day ends the day's requests of this caller,
      {"same address, same host", {"1:234/99"}, false, "192.0.2.1", false},
      // whatever address it gives next,
      {"new address, same host", {"1:234/98"}, false, "192.0.2.1", false},
      // or by whatever way it comes with this address;
      {"same address, new host", {"1:234/99"}, false, "198.51.100.7", false},
      // the node itself, with its password, is not locked out by it,
      {"the node, protected", {"1:234/99"}, true, "203.0.113.9", true},
      // and other callers are served.
      {"another caller", {"1:234/97"}, false, "198.51.100.8", true},
  };
  for (std::size_t i = 0; i < std::size(sessions); ++i) {
    const auto& c = sessions[i];
    Session s;
    s.name = "s" + std::to_string(i);
    s.akas = c.akas;
    s.protectedSession = c.protectedSession;
    s.callerId = c.callerId;
    // The first of these guesses once more; all ask with the right password.
    s.requests = (i == 0 ? "secret.zi? !guess3\r\n" : "") +
                 std::string("nodelist.txt\r\nsecret.zip !Open$esame\r\n");
    ASSERT_EQ(Run(s).exitCode, 0) << c.what;
    EXPECT_EQ(Response(s.name),
              c.served ? Sent("files/Nodelist.Txt") + Sent("files/secret.zip") : "")
        << c.what;
  }
  const std::string log = home_.Log();
  EXPECT_TRUE(Contains(log, "Неверных паролей с этих адресов за сегодня: 3")) << log;
  EXPECT_TRUE(Contains(log, "слишком много неверных паролей - остальные имена отклонены")) << log;
  EXPECT_FALSE(Contains(log, "guess"));
  // The book of the day: the first session's count under each key.
  const std::string book = home_.Read("kelvor.bad");
  EXPECT_EQ(book.rfind(std::string(kToday) +
                           "\r\n2 1:234/99 unprotected\r\n2 callerid 192.0.2.1\r\n",
                       0),
            0u)
      << book;
}

// The status report goes only where the robot's netmail may go, is bounded
// whatever the request list holds, and takes nothing of the day's limit
// for files.
TEST_F(FreqSecurity, ReportGoesWhereRepliesMayGoBoundedAndUncounted) {
  home_.Config({"UseQueue=yes", "MaxDaySize=20"});  // 20 KB a day
  std::string junk;
  for (int i = 0; i < 250; ++i) junk += std::string(200, 'j') + std::to_string(i) + "\r\n";
  Session s;
  s.protectedSession = false;
  // SendOtherHost is off: the first address is of another zone.
  s.akas = {"3:333/333", "1:234/99.5"};
  s.requests = junk;
  for (int run = 0; run < 2; ++run) {
    s.name = "junk" + std::to_string(run);
    ASSERT_EQ(Run(s).exitCode, 0);
  }
  const std::vector<std::string> replies = home_.Replies();
  ASSERT_EQ(replies.size(), 2u);
  for (const std::string& reply : replies) {
    const netmail_test::StoredMessage m = home_.Reply(reply);
    EXPECT_EQ(m.destZone, 1) << reply;
    EXPECT_EQ(m.destNet, 234);
    EXPECT_EQ(m.destNode, 99);
    EXPECT_EQ(m.destPoint, 5);
    const std::string text = FromCp866(m.body);
    EXPECT_TRUE(Contains(text, "To 1:234/99.5\r")) << text.substr(0, 300);
    EXPECT_LT(m.body.size(), 10u * 1024) << reply;
    // A quoted name is cut; the lines that do not fit are counted.
    EXPECT_TRUE(Contains(text, " " + std::string(37, 'j') + "... - не найден\r")) << text;
    EXPECT_TRUE(Contains(text, " ... не показано строк отчета: ")) << text;
  }
  // The reports took nothing of the day: a file still goes.
  EXPECT_FALSE(home_.Exists("kelvor.que"));
  Session genuine;
  genuine.name = "genuine";
  genuine.requests = "nodelist.txt\r\n";
  ASSERT_EQ(Run(genuine).exitCode, 0);
  EXPECT_EQ(Response("genuine"), Sent("files/Nodelist.Txt"));
  EXPECT_EQ(std::stoll(home_.Read("kelvor.que").substr(12)), 300);
}

// The rules of kelvor.cfg for whom the robot answers hold for the mailer:
// each address of the caller, its name, its net, and the size of a file.
TEST_F(FreqSecurity, NetmailRulesHoldForTheMailer) {
  const struct {
    std::string what;
    std::vector<std::string> config;
    std::vector<std::string> akas;
    std::string sysop;
    std::string logged;  // empty: served
  } cases[] = {
      {"an ignored address among others", {"IgnoreAddr=1:234/66"}, {"1:234/99", "1:234/66"},
       "Ivan Petrov", "Запрос с адреса 1:234/66 игнорирован (IgnoreAddr)"},
      {"an ignored address written otherwise", {"IgnoreAddr=1:234/0066"}, {"1:234/66.0"},
       "Ivan Petrov", "Запрос с адреса 1:234/66 игнорирован (IgnoreAddr)"},
      {"an ignored name", {"IgnoreName=Spam Robot"}, {"1:234/99"}, "SPAM ROBOT",
       "Запрос от SPAM ROBOT игнорирован (IgnoreName)"},
      {"another net only", {}, {"2:5020/2", "3:333/333"}, "Ivan Petrov",
       "Запрос отклонен, так как запросы с другого региона запрещены (SendOtherHost)"},
      {"another net allowed", {"SendOtherHost=yes"}, {"2:5020/2"}, "Ivan Petrov", ""},
      {"one address of our net", {}, {"2:5020/2", "1:234/99"}, "Ivan Petrov", ""},
  };
  int number = 0;
  for (const auto& c : cases) {
    std::vector<std::string> config = {"UseQueue=yes", "MaxDaySize=0"};
    config.insert(config.end(), c.config.begin(), c.config.end());
    home_.Config(config);
    Session s;
    s.name = "rule" + std::to_string(number++);
    s.akas = c.akas;
    s.sysop = c.sysop;
    s.requests = "secret.zip\r\n";
    const std::size_t repliesBefore = home_.Replies().size();
    ASSERT_EQ(Run(s).exitCode, 0) << c.what;
    if (c.logged.empty()) {
      EXPECT_EQ(Response(s.name), Sent("files/secret.zip")) << c.what;
      EXPECT_EQ(home_.Replies().size(), repliesBefore + 1) << c.what;
    } else {
      EXPECT_EQ(Response(s.name), "") << c.what;
      EXPECT_TRUE(Contains(home_.Log(), c.logged)) << c.what;
      EXPECT_EQ(home_.Replies().size(), repliesBefore) << c.what << ": no report";
    }
  }
  // MaxFileSize: 1 KB.
  home_.Config({"MaxFileSize=1"});
  home_.Write("files/big.bin", std::string(1025, 'b'));
  home_.Write("files/fits.bin", std::string(1024, 'f'));
  Session s;
  s.name = "size";
  s.requests = "big.bin\r\nfits.bin\r\n*.bin\r\n";
  ASSERT_EQ(Run(s).exitCode, 0);
  EXPECT_EQ(Response("size"), Sent("files/fits.bin"));
  EXPECT_EQ(CountOf(home_.Log(),
                    "файл big.bin не послан: больше MaxFileSize(максимально большого файла)"),
            2);
}

// A caller without a password gets the strictest Limit rule of the
// addresses it gives; a protected one that of its main address.
TEST_F(FreqSecurity, UnprotectedCallerGetsTheStrictestLimitOfItsAddresses) {
  home_.Write("freq.cfg", "Limit 1:234/99 Files -1\nLimit * Files 1\n");
  for (const bool protectedSession : {true, false}) {
    Session s;
    s.name = protectedSession ? "protected" : "open";
    s.protectedSession = protectedSession;
    s.akas = {"1:234/99", "1:234/98"};
    s.requests = "nodelist.txt\r\nsecret.zip\r\n";
    ASSERT_EQ(Run(s).exitCode, 0);
    EXPECT_EQ(Response(s.name), protectedSession
                                    ? Sent("files/Nodelist.Txt") + Sent("files/secret.zip")
                                    : Sent("files/Nodelist.Txt"))
        << s.name;
  }
}

// The response list is put in place as a new file: a link in its place is
// replaced, and what it pointed to stays as it was.
TEST_F(FreqSecurity, ResponseListThatIsALinkIsReplacedNotFollowed) {
  home_.Write("victim.txt", "precious\r\n");
  ASSERT_EQ(::symlink(home_.Path("victim.txt").c_str(), home_.Path("mailer/0001.rsp").c_str()), 0);
  Session s;
  s.requests = "secret.zip\r\n";
  home_.Write("mailer/0001.req", s.requests);
  home_.Write("mailer/0001.srf", SrifText(s));
  ASSERT_EQ(Srif(home_.Path("mailer/0001.srf")).exitCode, 0);
  EXPECT_EQ(home_.Read("victim.txt"), "precious\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(home_.Path("mailer/0001.rsp")));
  EXPECT_EQ(Response(), Sent("files/secret.zip"));
}

// A response list that cannot be put in place (its name a directory, its
// directory gone) fails its own session, and only that: the next run drops
// that step with a log line, once, and answers; a scan and later sessions
// go on as if it never was.
TEST_F(FreqSecurity, ResponseListThatCannotBeWrittenBlocksNoLaterRun) {
  const std::string dropped = "Список ответа мейлера записать не удалось, шаг отброшен: ";
  const struct {
    const char* name;
    const char* responseList;  // relative to the home
    bool directory;            // made as a directory
  } cases[] = {
      {"a directory", "mailer/0001.rsp", true},
      {"in a missing directory", "mailer/gone/0001.rsp", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(home_.Path("mailer"));
    for (const char* dir : {"mailer", "in", "out"}) {
      std::filesystem::remove_all(home_.Path(dir));
      std::filesystem::create_directories(home_.Path(dir));
    }
    if (c.directory) std::filesystem::create_directories(home_.Path(c.responseList));
    Session s;
    s.requests = "secret.zip\r\n";
    home_.Write("mailer/0001.req", s.requests);
    std::string srif = SrifText(s);
    const std::string usual = home_.Path("mailer/0001.rsp");
    srif.replace(srif.find(usual), usual.size(), home_.Path(c.responseList));
    home_.Write("mailer/0001.srf", srif);
    const blackbox::RunResult failed = Srif(home_.Path("mailer/0001.srf"));
    EXPECT_NE(failed.exitCode, 0) << c.name << failed.out;
    const std::size_t droppedBefore = CountOf(home_.Log(), dropped);

    home_.Put("1.msg", netmail_test::RequestFrom(77, "secret.zip"));
    const blackbox::RunResult scan = home_.Run();
    EXPECT_EQ(scan.exitCode, 1) << c.name << " (requests answered)" << scan.out;
    EXPECT_EQ(CountOf(home_.Log(), dropped), droppedBefore + 1) << c.name;
    EXPECT_TRUE(Contains(home_.Log(), dropped + home_.Path(c.responseList))) << c.name;
    int toRequester = 0;
    for (const std::string& reply : home_.Replies()) toRequester += home_.Reply(reply).destNode == 77;
    EXPECT_EQ(toRequester, 1) << c.name << " the scan's request is answered once";

    Session next;
    next.name = "0002";
    next.requests = "secret.zip\r\n";
    const blackbox::RunResult later = Run(next);
    EXPECT_EQ(later.exitCode, 0) << c.name << later.out;
    EXPECT_EQ(Response("0002"), Sent("files/secret.zip")) << c.name;
    EXPECT_EQ(CountOf(home_.Log(), dropped), droppedBefore + 1) << c.name;
  }
}

// A FIFO where binkd's SRIF or request list should be: refused at once (no
// writer ever comes), as a file that cannot be read.
TEST_F(FreqSecurity, FifoAsSrifOrRequestListIsRefusedWithoutWaiting) {
  Session s;
  s.requests = "secret.zip\r\n";
  const struct {
    const char* fifo;
    const char* logged;
  } cases[] = {
      {"mailer/0001.srf", "Не удалось прочитать файл SRIF "},
      {"mailer/0001.req", "Не удалось прочитать список запроса "},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(home_.Path("mailer"));
    std::filesystem::create_directories(home_.Path("mailer"));
    home_.Write("mailer/0001.req", s.requests);
    home_.Write("mailer/0001.srf", SrifText(s));
    std::filesystem::remove(home_.Path(c.fifo));
    ASSERT_EQ(::mkfifo(home_.Path(c.fifo).c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const blackbox::RunResult r = Srif(home_.Path("mailer/0001.srf"), 20);
    EXPECT_EQ(r.exitCode, 3) << c.fifo << r.out;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << c.fifo;
    EXPECT_TRUE(Contains(home_.Log(), c.logged)) << c.fifo;
  }
}

// The mailer's paths are host paths: a "\" is part of a name, never a way
// out of its directory; relative paths are the mailer's own directory's.
// Homes reached as they are and through a link.
TEST_F(FreqSecurity, SrifPathsAreTheHostsOwnNames) {
  ASSERT_EQ(::symlink(home_.Path().c_str(), (home_.Path() + "-link").c_str()), 0);
  for (const bool throughLink : {false, true}) {
    std::filesystem::remove_all(home_.Path("mailer"));
    std::filesystem::create_directories(home_.Path("mailer"));
    const std::string homePath = home_.Path() + (throughLink ? "-link" : "");
    home_.Write("mailer/r\\q.req", "secret.zip\r\n");
    home_.Write("mailer/0001.req", "nodelist.txt\r\n");
    // Relative to the mailer's directory (the run's current one).
    home_.Write("mailer/0001.srf", "AKA 1:234/99\nRequestList r\\q.req\n"
                                   "ResponseList x\\..\\..\\escaped.rsp\nRemoteStatus PROTECTED\n");
    const blackbox::RunResult r =
        blackbox::Run(blackbox::BuildDir() + "/kelvor", {"--srif", "0001.srf"},
                      home_.Path("mailer"),
                      {{"KELVOR_HOME", homePath}, {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}});
    ASSERT_EQ(r.exitCode, 0) << throughLink << r.out;
    EXPECT_FALSE(home_.Exists("escaped.rsp")) << throughLink;
    EXPECT_FALSE(home_.Exists("mailer/escaped.rsp")) << throughLink;
    EXPECT_EQ(home_.Read("mailer/x\\..\\..\\escaped.rsp"), Sent("files/secret.zip")) << throughLink;
  }
  std::filesystem::remove(home_.Path() + "-link");
}

}  // namespace
