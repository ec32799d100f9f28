// Replies seen from outside: request messages in the input directory, the
// server run, and the reply messages, request files, log and statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using namespace netmail_test;

Request Asking(const std::string& subject) {
  Request r;
  r.subject = subject;
  return r;
}

// The reply body with the one random digit of its MSGID number replaced by "?".
// The last digit of a MSGID number is random, and a number already used in
// the run is increased, which may carry into the digit before it: the first
// six digits come from the time alone.
std::string MaskMsgId(std::string body) {
  const std::regex msgid("(\x01MSGID: [^ ]+ [0-9a-f]{6})[0-9a-f]{2}\r");
  return std::regex_replace(body, msgid, "$1??\r");
}

std::string Envelope(const std::string& text) {
  return "\x01INTL 1:234/99 1:234/56\r\x01MSGID: 1:234/56 1d9e6a??\r\x01PID: The Kelvor v5.0\r" +
         text + "\r--- Kelvor\r * Origin: Test station (1:234/56)\r" + std::string(1, '\0');
}

TEST(NetmailReply, FileRequestAttachesTheFileByItsHostPath) {
  NetmailHome h;
  h.Config();
  h.Put("1.msg", Asking("README.TXT please"));
  const std::string request = h.Read("in/1.msg");
  const auto r = h.Run();
  EXPECT_EQ(r.exitCode, 1);

  ASSERT_EQ(h.Replies(), std::vector<std::string>{"2.msg"});
  const StoredMessage m = h.Reply("2.msg");
  EXPECT_EQ(m.from, "Files");
  EXPECT_EQ(m.to, "Ivan Petrov");
  const std::string path = h.Path("files/ReadMe.txt");
  const std::size_t nuls = std::min(path.size(), 72 - path.size());
  EXPECT_EQ(m.subject, path + std::string(nuls, '\0') + std::string(72 - path.size() - nuls, ' '));
  EXPECT_EQ(m.dateTime, "13 Dec 26  10:00:00 ");
  EXPECT_EQ(m.attribute, 401);
  EXPECT_EQ(m.destNode, 99);
  EXPECT_EQ(m.origNode, 56);
  EXPECT_EQ(m.destNet, 234);
  EXPECT_EQ(m.origNet, 234);
  EXPECT_EQ(MaskMsgId(m.body),
            Envelope("Hello Ivan Petrov, here is readme.txt.\rRead me first\r"
                     "             second line\rDate: 12-13-2026\r"));

  // The request is marked answered and otherwise unchanged.
  std::string marked = request;
  marked[186] = static_cast<char>(marked[186] | 4);
  EXPECT_EQ(h.Read("in/1.msg"), marked);

  const std::string log = h.Log();
  EXPECT_TRUE(Contains(log, " Найден файл 1.msg к Files 1:234/56 от 1:234/99")) << log;
  EXPECT_TRUE(Contains(log, " Файл 1.msg к Files с адреса 1:234/99 внутрихостовый")) << log;
  EXPECT_TRUE(std::regex_search(
      log, std::regex(">> письмо обработано - послан файл: readme.txt в письме .*2\\.msg\r\n")))
      << log;
  const long long sent = static_cast<long long>(h.Read("out/2.msg").size()) + 17;
  EXPECT_TRUE(Contains(log, "Итого послано: " + std::to_string(sent) + " байт")) << log;
  EXPECT_EQ(h.Read("kelvor.sta"), "12-13-2026\r\nIvan Petrov - 1:234/99\r\n");
}

TEST(NetmailReply, ControlWordsAnswerWithTheirTexts) {
  struct Case {
    const char* subject;
    std::string text;  // UTF-8 reply text between the kludges and the tearline
  };
  const std::vector<Case> cases = {
      {"%HELP", "Help from Files at 1:234/56\r"},
      {"%list", "Areas:\r > Ария : main files\rend\r"},
      {"%faqs", "Часть 1 из 1 of faqlist.txt\rfaq1 - the first topic \r\r"},
      {"%ver", "\rThe Kelvor v5.0 Alpha\rинформация:\rAddress: 1:234/56\rТраффик:  0 kb\r\r"},
  };
  for (const Case& c : cases) {
    NetmailHome h;
    h.Config();
    h.Put("1.msg", Asking(c.subject));
    h.Run();
    ASSERT_EQ(h.Replies().size(), 1u) << c.subject;
    const StoredMessage m = h.Reply(h.Replies()[0]);
    EXPECT_EQ(SubjectText(m), c.subject);
    EXPECT_EQ(m.attribute, 385) << c.subject;
    EXPECT_EQ(MaskMsgId(m.body), Envelope(ToCp866(c.text))) << c.subject;
  }
}

// Within one second a MSGID number differs only in its last, random digit;
// the replies of one run still never share a number.
TEST(NetmailReply, RepliesOfOneRunCarryDistinctMsgIds) {
  NetmailHome h;
  h.Config();
  for (int i = 1; i <= 40; ++i) h.Put(std::to_string(i) + ".msg", Asking("%help"));
  h.Run();
  const std::regex msgid("\x01MSGID: [^ ]+ ([0-9a-f]{8})\r");
  std::vector<std::string> numbers;
  for (const std::string& name : h.Replies()) {
    std::smatch match;
    const std::string body = h.Reply(name).body;
    ASSERT_TRUE(std::regex_search(body, match, msgid)) << name;
    numbers.push_back(match[1]);
  }
  ASSERT_EQ(numbers.size(), 40u);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

TEST(NetmailReply, StatisticsListsTheDaysRequesters) {
  NetmailHome h;
  h.Config();
  h.Write("kelvor.sta", "12-13-2026\r\nOlga - 1:234/98\r\n");
  h.Put("1.msg", Asking("%stat"));
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u);
  EXPECT_EQ(MaskMsgId(h.Reply(h.Replies()[0]).body),
            Envelope(ToCp866("\rThe Kelvor v5.0 Alpha\rинформация:\rТраффик сегодня:  0 kb\r\r"
                             "Запрашивали сегодня файлы:\r-------------\r12-13-2026\r"
                             "Olga - 1:234/98\r-------------\r")));
  EXPECT_EQ(h.Read("kelvor.sta"), "12-13-2026\r\nOlga - 1:234/98\r\nIvan Petrov - 1:234/99\r\n");
}

TEST(NetmailReply, TopicCutIntoParts) {
  NetmailHome h;
  h.Config({"MaxTopicSize=100"});
  std::string topic;
  for (int i = 0; i < 25; ++i) topic += "tline  " + std::to_string(i % 10) + "\r\n";
  ASSERT_EQ(topic.size(), 250u);
  h.Write("topics/faq1", topic);
  for (int k = 1; k <= 5; ++k) h.Write("tmp/topic." + std::to_string(k), "old");
  h.Write("tmp/notes.txt", "mine");
  h.Put("1.msg", Asking("faq1"));
  h.Run();

  const auto replies = h.Replies();
  ASSERT_EQ(replies.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    const std::string part = topic.substr(static_cast<std::size_t>(k - 1) * 100, 100);
    std::string inserted = part;
    for (std::size_t p = inserted.find("\r\n"); p != std::string::npos; p = inserted.find("\r\n"))
      inserted.replace(p, 2, " \r");
    const StoredMessage m = h.Reply(replies[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(MaskMsgId(m.body),
              Envelope(ToCp866("Часть " + std::to_string(k) + " из 3") + " of faq1\r" +
                       inserted + "\r"))
        << k;
  }
  // The parts are in the replies: none of them, old or new, is left behind;
  // what else the temporary directory holds stays.
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(h.Exists("tmp/topic." + std::to_string(k))) << k;
  EXPECT_EQ(h.Read("tmp/notes.txt"), "mine");
  EXPECT_EQ(CountOf(h.Read("kelvor.sta"), "Ivan Petrov - 1:234/99"), 3);
  EXPECT_EQ(CountOf(h.Log(), ">> письмо обработано - послан файл: faq1"), 3);
}

TEST(NetmailReply, TopicWholeWhenItFitsOrNoLimitIsSet) {
  for (const char* limit : {"MaxTopicSize=30", "MaxTopicSize="}) {
    NetmailHome h;
    h.Config({limit});
    h.Write("topics/faq1", std::string(30, 'x'));
    h.Put("1.msg", Asking("faq1"));
    h.Run();
    ASSERT_EQ(h.Replies().size(), 1u) << limit;
    EXPECT_EQ(MaskMsgId(h.Reply(h.Replies()[0]).body),
              Envelope(ToCp866("Часть 1 из 1") + " of faq1\r" + std::string(30, 'x') + "\r"))
        << limit;
    EXPECT_FALSE(h.Exists("tmp/topic.1")) << limit;
  }
}

TEST(NetmailReply, TopicHidesAFileOfTheSameName) {
  NetmailHome h;
  h.Config();
  h.Write("topics/readme.txt", "the topic\r\n");
  h.Put("1.msg", Asking("readme.txt"));
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u);
  const StoredMessage m = h.Reply(h.Replies()[0]);
  EXPECT_EQ(m.attribute, 385);
  EXPECT_TRUE(Contains(m.body, "the topic \r"));
}

TEST(NetmailReply, RefusalsWithAndWithoutReplyWrong) {
  struct Case {
    const char* label;
    Request request;
    std::vector<std::string> config;
    std::string reason;  // UTF-8
  };
  Request otherNet = Asking("readme.txt");
  otherNet.body = "\x01INTL 1:234/56 1:235/1\rtext of the request message, long enough.\r";
  Request gate = Asking("readme.txt");
  gate.from = "John <john@example.org>";
  const std::vector<Case> cases = {
      {"not found", Asking("nothing.zip"), {},
       "Запрошенный файл 'nothing.zip' не был найден в системе"},
      {"wildcard", Asking("*.txt"), {}, "знаки '*' и '?' в запросах запрещены"},
      {"too large", Asking("readme.txt"), {"MaxFileSize="},
       "файл readme.txt больше MaxFileSize(максимально большого файла)"},
      {"other net", otherNet, {}, "запросы с другого региона запрещены"},
      {"gate", gate, {}, "запросы через гейт запрещены"},
  };
  for (const Case& c : cases) {
    NetmailHome h;
    h.Config(c.config);
    h.Put("1.msg", c.request);
    h.Run();
    ASSERT_EQ(h.Replies().size(), 1u) << c.label;
    const StoredMessage m = h.Reply(h.Replies()[0]);
    EXPECT_EQ(m.attribute, 385) << c.label;
    EXPECT_TRUE(Contains(m.body, ToCp866(": " + c.reason + "\r"))) << c.label;
    EXPECT_TRUE(Contains(h.Log(), "Послано сообщение об ошибке")) << c.label;
    EXPECT_FALSE(Contains(h.Log(), ">> письмо обработано")) << c.label;
    EXPECT_FALSE(h.Exists("kelvor.sta")) << c.label;

    std::vector<std::string> quiet = c.config;
    quiet.push_back("ReplyWrong=no");
    NetmailHome q;
    q.Config(quiet);
    q.Put("1.msg", c.request);
    q.Run();
    EXPECT_TRUE(q.Replies().empty()) << c.label;
  }
}

TEST(NetmailReply, RefusedRequestIsMarkedEvenWithoutAReply) {
  NetmailHome h;
  h.Config({"ReplyWrong=no"});
  h.Put("1.msg", Asking("nothing.zip"));
  const auto r = h.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(h.Replies().empty());
  EXPECT_EQ(h.Input("1.msg").attribute & 4, 4);
  EXPECT_TRUE(Contains(h.Log(), "Письмо игнорированно"));
}

TEST(NetmailReply, NothingOutsideTheConfiguredDirectoriesIsServed) {
  NetmailHome h;
  h.Config();
  h.Write("secret.txt", "secret");
  std::filesystem::create_directories(h.Path("files/subdir"));
  const char* words[] = {"../secret.txt", "..\\secret.txt", "..", ".", "subdir",
                         "c:secret.txt", "/etc/passwd"};
  int n = 1;
  for (const char* w : words) h.Put(std::to_string(n++) + ".msg", Asking(w));
  h.Run();
  const auto replies = h.Replies();
  ASSERT_EQ(replies.size(), std::size(words));
  for (const std::string& name : replies) {
    const StoredMessage m = h.Reply(name);
    EXPECT_EQ(m.attribute, 385) << SubjectText(m);
    EXPECT_TRUE(Contains(m.body, ToCp866("' не был найден в системе"))) << SubjectText(m);
    EXPECT_FALSE(Contains(m.body, "secret\r")) << SubjectText(m);
  }
}

TEST(NetmailReply, AttachPathTooLongForTheSubjectIsRefused) {
  NetmailHome h;
  h.Config();
  const std::string name = std::string(60, 'n') + ".txt";  // the host path exceeds 71 bytes
  h.Write("files/" + name, "x");
  h.Put("1.msg", Asking(name));
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u);
  const StoredMessage m = h.Reply(h.Replies()[0]);
  EXPECT_EQ(m.attribute, 385);
  EXPECT_EQ(SubjectText(m), name);
  // The reply names the file as it was asked for; where it lies on the host
  // is for the sysop's log only.
  EXPECT_TRUE(Contains(m.body, ToCp866("путь к файлу " + name + " не помещается в тему письма")))
      << FromCp866(m.body);
  EXPECT_FALSE(Contains(m.body, h.Path())) << FromCp866(m.body);
  EXPECT_TRUE(Contains(h.Log(), "путь к файлу " + h.Path("files/" + name) +
                                    " не помещается в тему письма"));
}

TEST(NetmailReply, KillProcessedDeletesTheAnsweredRequest) {
  NetmailHome h;
  h.Config({"KillProcessed=yes"});
  h.Put("1.msg", Asking("%help"));
  h.Run();
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_FALSE(h.Exists("in/1.msg"));
}

TEST(NetmailReply, FileListIsAttachedWithItsOwnDescription) {
  NetmailHome h;
  h.Write("allfiles.txt", "all the files\r\n");
  h.Config({"FileList=allfiles.txt"});
  h.Put("1.msg", Asking("%list"));
  h.Run();
  ASSERT_EQ(h.Replies().size(), 1u);
  const StoredMessage m = h.Reply(h.Replies()[0]);
  EXPECT_EQ(m.attribute, 401);
  EXPECT_EQ(SubjectText(m), h.Path("allfiles.txt"));
  // The FileList path is followed by one NUL, then blanks.
  const std::string path = h.Path("allfiles.txt");
  ASSERT_LT(path.size(), 71u);
  EXPECT_EQ(m.subject, path + std::string(1, '\0') + std::string(71 - path.size(), ' '));
  EXPECT_TRUE(Contains(m.body, ToCp866(" ФайлЛист от : 1:234/56\r"))) << FromCp866(m.body);
}

// "%list" in FAQ-only work mode is answered with the FAQ list; a FileList
// file that exists is still attached (the attach is decided when the
// request is classified), and the processed line names the FAQ list.
TEST(NetmailReply, ListInFaqOnlyModeSendsTheFaqList) {
  for (const bool withFileList : {false, true}) {
    NetmailHome h;
    h.Write("allfiles.txt", "all the files\r\n");
    h.Config({"ServerMode=Faq", withFileList ? "FileList=allfiles.txt" : "FileList="});
    h.Put("1.msg", Asking("%list"));
    h.Run();
    ASSERT_EQ(h.Replies().size(), 1u) << withFileList;
    const StoredMessage m = h.Reply(h.Replies()[0]);
    EXPECT_EQ(m.attribute, withFileList ? 401 : 385) << withFileList;
    EXPECT_EQ(SubjectText(m), withFileList ? h.Path("allfiles.txt") : "%list");
    EXPECT_EQ(MaskMsgId(m.body),
              Envelope(ToCp866("Часть 1 из 1 of faqlist.txt\rfaq1 - the first topic \r\r")))
        << withFileList;
    EXPECT_TRUE(std::regex_search(
        h.Log(), std::regex(">> письмо обработано - послан файл: faqlist.txt в письме .*\\.msg\r\n")))
        << h.Log();
  }
}

}  // namespace
