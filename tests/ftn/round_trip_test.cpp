// The server between real FTN software, end to end, on the loopback:
//
//   requesting node 2:5020/2                 robot's node 2:5020/9999
//   crashwrite: three request packets  ->   crashmail TOSSDIR: *.msg netmail
//                                           kelvor: replies into the same directory
//                                           crashmail SCAN: packets and flow files
//   binkd -p -P 2:5020/9999: polls     <->  binkd -s on 127.0.0.1
//   crashmail TOSS: *.msg netmail
//
// The robot's node uses the configurations of docs/ftn as they are (only the
// root directory /srv/fido and the port are replaced); the requesting node
// uses the requester-* configurations of docs/ftn. The chain runs once; the
// tests look at what arrived at the requesting node and what is left at the
// robot's node.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/run_program.h"
#include "tests/ftn/ftn_stack.h"
#include "tests/ftn/stored_message.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRobotNode = "2:5020/9999";
constexpr const char* kFakeTime = "2026-12-13 10:00:00";

// The requests of the requesting node 2:5020/2 and of its point 2:5020/2.7.
struct Request {
  std::string fromName;
  std::string fromAddress;
  std::string toName;
  std::string subject;
};

const std::vector<Request>& Requests() {
  static const std::vector<Request> requests = {
      {"Ivan Petrov", "2:5020/2", "Kelvor", "readme.txt"},
      {"Ivan Petrov", "2:5020/2", "Kelvor", "history.txt"},
      {"Ivan Petrov", "2:5020/2", "FileServer", "%help"},
      {"Petr Sidorov", "2:5020/2.7", "Kelvor", "intro.txt"},
  };
  return requests;
}

struct Step {
  std::string name;
  int expectedExit = 0;
  blackbox::RunResult result;
};

// Everything the chain left behind, for the tests to look at.
struct Trip {
  std::unique_ptr<blackbox::TempHome> root;
  fs::path node, point;
  std::string missingTools;
  std::vector<Step> steps;
  std::string serverBinkdLog;
  std::vector<ftn::StoredMessage> arrived;  // the requesting node's netmail
};

Trip* trip = nullptr;

std::string Tool(const std::string& name, Trip& t) {
  const std::string path = ftn::FindTool(name);
  if (path.empty()) t.missingTools += " " + name;
  return path;
}

void MakeNodes(Trip& t, int port) {
  ftn::MakeNodes({t.node, t.point, port});
  ftn::WriteFile(t.point / "request.txt", "Please answer.\n");
}

void RunStep(Trip& t, const std::string& name, const std::string& program,
             const std::vector<std::string>& args, const fs::path& cwd, int expectedExit = 0,
             const std::map<std::string, std::string>& env = {}) {
  t.steps.push_back({name, expectedExit, blackbox::Run(program, args, cwd, env, nullptr, 60)});
}

void RunChain(Trip& t) {
  const std::string crashwrite = Tool("crashwrite", t), crashmail = Tool("crashmail", t),
                    binkd = Tool("binkd", t);
  if (!t.missingTools.empty()) return;
  const int port = ftn::FreeLoopbackPort();
  MakeNodes(t, port);

  for (const Request& r : Requests()) {
    RunStep(t, "crashwrite " + r.subject, crashwrite,
            {"DIR", (t.point / "pkt").string(), "FROMNAME", r.fromName, "FROMADDR",
             r.fromAddress, "TONAME", r.toName, "TOADDR", kRobotNode, "SUBJECT", r.subject, "TEXT",
             (t.point / "request.txt").string()},
            t.point);
  }
  const std::string nodePrefs = (t.node / "crashmail.prefs").string();
  RunStep(t, "crashmail tosses the requests", crashmail,
          {"SETTINGS", nodePrefs, "TOSSDIR", (t.point / "pkt").string(), "NOSECURITY"}, t.node);
  // The sysop's script: crashmail TOSS (the inbound is empty here), kelvor,
  // crashmail SCAN; kelvor and crashmail come from PATH.
  const char* path = std::getenv("PATH");
  RunStep(t, "after-toss.sh: kelvor answers, crashmail packs", "/bin/sh",
          {blackbox::SourceDir() + "/docs/ftn/after-toss.sh"}, t.node, 0,
          {{"FIDO", t.node.string()},
           {"PATH", blackbox::BuildDir() + ":" + (path ? path : "/usr/bin:/bin")},
           {"KELVOR_FAKE_TIME", kFakeTime}});

  ftn::BackgroundProcess server(binkd, {"-s", (t.node / "binkd.cfg").string()},
                                t.node / "log" / "binkd.out");
  if (ftn::WaitForText(t.node / "log" / "binkd.log", "listen on 127.0.0.1:" + std::to_string(port),
                       20)) {
    RunStep(t, "binkd polls the robot's node", binkd,
            {"-p", "-P", kRobotNode, (t.point / "binkd.cfg").string()}, t.point);
    // The poller may end before the serving side has closed its session.
    ftn::WaitForText(t.node / "log" / "binkd.log", "done (from 2:5020/2@fidonet", 20);
  }
  server.Stop();
  std::error_code ec;
  if (fs::exists(t.node / "log" / "binkd.log", ec)) {
    t.serverBinkdLog = ftn::ReadFile(t.node / "log" / "binkd.log");
  }

  RunStep(t, "crashmail tosses what arrived", crashmail,
          {"SETTINGS", (t.point / "crashmail.prefs").string(), "TOSS"}, t.point);
  t.arrived = ftn::ReadStoredMessages(t.point / "netmail");
}

class FtnRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    trip = new Trip;
    trip->root = std::make_unique<blackbox::TempHome>();
    // Capitals in the path: the server must find its lower-cased directories
    // and name the attached file as it exists on disk.
    trip->node = trip->root->path() / "Node";
    trip->point = trip->root->path() / "point";
    RunChain(*trip);
  }
  static void TearDownTestSuite() {
    delete trip;
    trip = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(trip->missingTools.empty())
        << "not installed:" << trip->missingTools << " (scripts/install-deps.sh installs them)";
  }

  // The replies that arrived with `subject`, in the order of their parts.
  static std::vector<ftn::StoredMessage> Arrived(const std::string& subject) {
    std::vector<ftn::StoredMessage> found;
    for (const ftn::StoredMessage& m : trip->arrived) {
      if (m.subject == subject) found.push_back(m);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return a.lines < b.lines;  // "Часть 1 из 3" sorts before "Часть 2 из 3"
    });
    return found;
  }
};

// Template text as the server writes it: code page 866, with the template
// bytes of Cyrillic "Н" and "р" written as Latin "H" and "p".
std::string TemplateText(const std::string& utf8) {
  std::string text = blackbox::ToCp866(utf8);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) == 141) c = 'H';
    if (static_cast<unsigned char>(c) == 224) c = 'p';
  }
  return text;
}

bool HasLine(const ftn::StoredMessage& m, const std::string& line) {
  return std::find(m.lines.begin(), m.lines.end(), line) != m.lines.end();
}

TEST_F(FtnRoundTrip, EveryStepOfTheChainSucceeds) {
  ASSERT_EQ(trip->steps.size(), Requests().size() + 4) << "binkd never listened:\n"
                                                       << trip->serverBinkdLog;
  for (const Step& s : trip->steps) {
    EXPECT_EQ(s.result.exitCode, s.expectedExit)
        << s.name << "\n" << s.result.out << s.result.err;
  }
  EXPECT_NE(trip->serverBinkdLog.find("done (from 2:5020/2@fidonet, OK"), std::string::npos)
      << trip->serverBinkdLog;
}

// Started from a script, kelvor writes plain UTF-8 lines: no escape
// sequences, nothing cleared, and its exit code says that replies went out.
TEST_F(FtnRoundTrip, KelvorWritesPlainLinesInTheScript) {
  const auto script = std::find_if(trip->steps.begin(), trip->steps.end(), [](const Step& s) {
    return s.name.starts_with("after-toss.sh");
  });
  ASSERT_NE(script, trip->steps.end());
  const std::string& out = script->result.out;
  EXPECT_NE(out.find("kelvor: replies sent today\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Итого обработано  4 файл(а,ов) MSG\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find('\f'), std::string::npos) << out;
}

// What arrives at the requesting node for each request.
struct ExpectedReply {
  std::string subject;  // a file attach arrives with the bare file name
  std::string fromName;
  std::string toName;
  std::size_t messages;
  bool fileAttached;
  std::string topt;  // the point the reply goes to
};

const std::vector<ExpectedReply>& ExpectedReplies() {
  static const std::vector<ExpectedReply> table = {
      {"readme.txt", "Kelvor", "Ivan Petrov", 1, true, ""},
      {"history.txt", "Kelvor", "Ivan Petrov", 3, false, ""},
      {"%help", "FileServer", "Ivan Petrov", 1, false, ""},
      {"intro.txt", "Kelvor", "Petr Sidorov", 1, false, "7"},
  };
  return table;
}

TEST_F(FtnRoundTrip, EveryRequestIsAnsweredWithItsReplies) {
  std::size_t total = 0;
  for (const ExpectedReply& e : ExpectedReplies()) {
    const std::vector<ftn::StoredMessage> replies = Arrived(e.subject);
    ASSERT_EQ(replies.size(), e.messages) << e.subject;
    total += replies.size();
    for (const ftn::StoredMessage& m : replies) {
      SCOPED_TRACE(e.subject);
      EXPECT_EQ(m.fromUserName, e.fromName);
      EXPECT_EQ(m.toUserName, e.toName);
      EXPECT_EQ(m.origNet, 5020);
      EXPECT_EQ(m.origNode, 9999);
      EXPECT_EQ(m.destNet, 5020);
      EXPECT_EQ(m.destNode, 2);
      EXPECT_EQ(m.dateTime, std::string("13 Dec 26  10:00:00") + '\0');
      EXPECT_EQ((m.attribute & 16) != 0, e.fileAttached);
      EXPECT_EQ(m.attribute & 1, 1) << "private";
    }
  }
  EXPECT_EQ(trip->arrived.size(), total) << "nothing else arrives";
}

TEST_F(FtnRoundTrip, RepliesCarryOurKludgesTearlineAndOrigin) {
  const std::regex msgid("2:5020/9999 [0-9a-f]{8}");
  for (const ExpectedReply& e : ExpectedReplies()) {
    const std::vector<ftn::StoredMessage> replies = Arrived(e.subject);
    ASSERT_EQ(replies.size(), e.messages) << e.subject;
    for (const ftn::StoredMessage& m : replies) {
      SCOPED_TRACE(e.subject);
      EXPECT_EQ(m.Kludge("INTL"), "2:5020/2 2:5020/9999");
      EXPECT_EQ(m.Kludge("TOPT"), e.topt);
      EXPECT_EQ(m.Kludge("FMPT"), "");
      EXPECT_TRUE(std::regex_match(m.Kludge("MSGID:"), msgid)) << m.Kludge("MSGID:");
      EXPECT_EQ(m.Kludge("PID:"), "The Kelvor v5.0");
      EXPECT_NE(m.Kludge("Via").find("2:5020/9999"), std::string::npos) << "packed by crashmail";
      ASSERT_GE(m.lines.size(), 3u);
      EXPECT_EQ(m.lines[0], TemplateText("Привет, " + e.toName + "!"));
      EXPECT_EQ(m.lines[m.lines.size() - 2], "--- Kelvor 5.0");
      EXPECT_EQ(m.lines.back(), " * Origin: Kelvor example station (2:5020/9999)");
    }
  }
  // All replies are written within one second; still no two share a MSGID.
  std::vector<std::string> ids;
  for (const ftn::StoredMessage& m : trip->arrived) ids.push_back(m.Kludge("MSGID:"));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a MSGID repeats";
}

TEST_F(FtnRoundTrip, FileAndHelpRepliesCarryTheirTemplateText) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"readme.txt", "Вы запросили у Kelvor файл readme.txt - он прикреплен к этому письму."},
      {"readme.txt", "Отправлено 12-13-2026 в 10:00:00 с адреса 2:5020/9999."},
      {"%help", "Это файловый и FAQ сервер FileServer на 2:5020/9999."},
      {"%help", "  %help       - эта справка"},
      {"%help", "Справка послана 12-13-2026 в 10:00:00."},
  };
  for (const auto& [subject, line] : table) {
    const std::vector<ftn::StoredMessage> replies = Arrived(subject);
    ASSERT_EQ(replies.size(), 1u) << subject;
    EXPECT_TRUE(HasLine(replies[0], TemplateText(line))) << subject << ": " << line;
  }
  // The description of the file comes from files.bbs of its area.
  const std::vector<ftn::StoredMessage> file = Arrived("readme.txt");
  ASSERT_EQ(file.size(), 1u);
  EXPECT_NE(file[0].body.find(blackbox::ToCp866("О файловой области примеров")), std::string::npos)
      << blackbox::FromCp866(file[0].body);
}

TEST_F(FtnRoundTrip, TopicArrivesInNumberedPartsThatMakeTheWholeTopic) {
  const std::vector<ftn::StoredMessage> parts = Arrived("history.txt");
  ASSERT_EQ(parts.size(), 3u);
  const std::string rule(72, '-');
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string heading = TemplateText("Тема FAQ: history.txt   Часть " +
                                             std::to_string(i + 1) + " из 3");
    EXPECT_TRUE(HasLine(parts[i], heading));
    // The part's text stands between the two rules; @topic adds one CR.
    const std::string& body = parts[i].body;
    const std::size_t from = body.find(rule + "\r");
    const std::size_t to = body.rfind("\r" + rule);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    ASSERT_LT(from + rule.size() + 1, to);
    joined += body.substr(from + rule.size() + 1, to - from - rule.size() - 1);
  }
  // Line ends of the topic file arrive as a blank and CR.
  const std::string topic =
      ftn::ReadFile(blackbox::SourceDir() + "/examples/home/faq/history.txt");
  EXPECT_EQ(joined, ftn::ReplaceAll(topic, "\r\n", " \r"));
}

TEST_F(FtnRoundTrip, AttachedFileArrivesByteForByte) {
  const fs::path received = trip->point / "inbound" / "readme.txt";
  ASSERT_TRUE(fs::is_regular_file(received));
  const std::string original =
      ftn::ReadFile(blackbox::SourceDir() + "/examples/home/files/soft/readme.txt");
  EXPECT_EQ(ftn::ReadFile(received), original);
  // crashmail sent a copy; the file area keeps its file.
  EXPECT_EQ(ftn::ReadFile(trip->node / "kelvor" / "files" / "soft" / "readme.txt"), original);
}

TEST_F(FtnRoundTrip, RobotNodeKeepsOnlyTheAnsweredRequests) {
  const std::vector<ftn::StoredMessage> left = ftn::ReadStoredMessages(trip->node / "netmail");
  ASSERT_EQ(left.size(), Requests().size()) << "replies are removed once packed (KillSent)";
  for (const ftn::StoredMessage& m : left) {
    EXPECT_TRUE(m.toUserName == "Kelvor" || m.toUserName == "FileServer") << m.toUserName;
    EXPECT_EQ(m.attribute & 4, 4) << m.subject << ": marked as received";
  }
  // binkd sent everything crashmail queued.
  for (const auto& entry : fs::directory_iterator(trip->node / "outbound")) {
    ADD_FAILURE() << "left in the outbound: " << entry.path().filename();
  }
}

}  // namespace
