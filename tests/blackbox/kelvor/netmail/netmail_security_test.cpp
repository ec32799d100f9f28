// Netmail requests from a sender who means harm: addresses written in
// other forms to pass IgnoreAddr and the once-a-day rule, names and
// addresses that would write lines into the books, and long subjects that
// would get a queue notice every run.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::CountOf;
using netmail_test::NetmailHome;
using netmail_test::Request;

constexpr const char* kToday = "2026-12-13 10:00:00";
constexpr const char* kTomorrow = "2026-12-14 10:00:00";

// A request for readme.txt from `sender` (zone:net/node) to `ours`, with an
// FMPT kludge when `fmpt` is not empty (the text makes it long enough to
// be read).
Request From(const std::string& sender, const std::string& fmpt = "",
             const std::string& ours = "1:234/56") {
  Request r;
  r.subject = "readme.txt";
  const std::string fmptLine = fmpt.empty() ? "" : "\x01" "FMPT " + fmpt + "\r";
  r.body = "\x01INTL " + ours + " " + sender + "\r" + fmptLine +
           "Hello, robot. Please send me what the subject asks for.\r";
  return r;
}

// Addresses are compared in one form: "050" is 50, a point 0 is no point,
// in the configuration and in the kludges alike.
TEST(NetmailSecurity, AddressesComparedInTheirNormalForm) {
  const struct {
    std::string what;
    std::vector<std::string> config;
    Request request;
    const char* answer;  // "file", "wrong" (KvWrong), or "" (nothing)
  } cases[] = {
      {"ignored, written with a zero", {"IgnoreAddr=1:234/99"}, From("1:234/099"), ""},
      {"ignored, with FMPT 0", {"IgnoreAddr=1:234/99"}, From("1:234/99", "0"), ""},
      {"ignored as configured with zeros", {"IgnoreAddr=01:0234/0099"}, From("1:234/99"), ""},
      {"ignored as configured with a point 0", {"IgnoreAddr=1:234/99.0"}, From("1:234/99"), ""},
      {"not ignored: a point of the node", {"IgnoreAddr=1:234/99"}, From("1:234/99", "1"),
       "file"},
      {"our address written with a zero", {"KvAddr=1:234/056"}, From("1:234/99"), "file"},
      {"our net written with a zero", {}, From("1:0234/99"), "file"},
      {"another net", {}, From("1:235/99"), "wrong"},
  };
  for (const auto& c : cases) {
    NetmailHome h;
    h.Config(c.config);
    h.Put("1.msg", c.request);
    h.Run(kToday);
    const std::vector<std::string> replies = h.Replies();
    if (std::string(c.answer).empty()) {
      EXPECT_TRUE(replies.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(replies.size(), 1u) << c.what;
    EXPECT_EQ(h.Reply(replies[0]).attribute, std::string(c.answer) == "file" ? 401 : 385)
        << c.what;
  }
}

// With AnswerOneTime, a node is answered once a day however it writes its
// address.
TEST(NetmailSecurity, OnceADayWhateverTheFormOfTheAddress) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=0", "AnswerOneTime=yes"});
  const Request requests[] = {From("1:234/99"), From("1:234/099"), From("1:234/99", "0"),
                              From("01:234/0099")};
  for (std::size_t i = 0; i < std::size(requests); ++i) {
    Request r = requests[i];
    r.from = "Name " + std::to_string(i);
    h.Put(std::to_string(i + 1) + ".msg", r);
  }
  h.Run(kToday);
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_EQ(CountOf(h.Log(), "пропущено из-за AnswerOneTime"), 3);
}

// A CR, LF or other control byte in a sender's name writes no line of its
// own into kelvor.usr or the statistics file: a forged requester in
// kelvor.usr would keep a genuine one from being answered, forged lines
// would show in %stat. (An address with such bytes is no address: such a
// request is ignored.)
TEST(NetmailSecurity, NamesWriteOneLineEachIntoTheBooks) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=0", "AnswerOneTime=yes"});
  Request forged = From("1:234/99");
  forged.from = "X\r\n1:234/77\r\n";
  Request controls = From("1:234/98");
  controls.from = "\x01Y\x1b[2J\x7f";
  h.Put("1.msg", forged);
  h.Put("2.msg", controls);
  h.Run(kToday);
  EXPECT_EQ(h.Replies().size(), 2u);
  const std::string users = h.Read("kelvor.usr");
  EXPECT_EQ(CountOf(users, "\r\n"), 5) << users;
  const std::string stat = h.Read("kelvor.sta");
  EXPECT_EQ(CountOf(stat, "\r\n"), 3) << stat;
  for (const std::string& book : {users, stat}) {
    // Every CR and LF is a line end; no other control byte but the NULs
    // kelvor.usr keeps of a name field's padding.
    EXPECT_EQ(CountOf(book, "\r"), CountOf(book, "\r\n")) << book;
    EXPECT_EQ(CountOf(book, "\n"), CountOf(book, "\r\n")) << book;
    for (const char c : {'\x01', '\x1b', '\x7f'}) {
      EXPECT_EQ(book.find(c), std::string::npos) << static_cast<int>(c) << book;
    }
  }
  std::string field = "X??1:234/77??";
  field.resize(36, '\0');
  EXPECT_TRUE(Contains(users, "\r\n" + field + "\r\n1:234/99\r\n")) << users;
  EXPECT_EQ(stat.find('\0'), std::string::npos);
  EXPECT_TRUE(Contains(stat, "X??1:234/77?? - 1:234/99\r\n")) << stat;
  EXPECT_TRUE(Contains(stat, "?Y?[2J? - 1:234/98\r\n")) << stat;

  // The genuine 1:234/77 is answered; %stat shows one line a requester.
  Request genuine = From("1:234/77");
  genuine.from = "Genuine";
  Request asking = From("1:234/76");
  asking.from = "Asking";
  asking.subject = "%stat";
  h.Put("3.msg", genuine);
  h.Put("4.msg", asking);
  h.Run(kToday);
  ASSERT_EQ(h.Replies().size(), 4u);
  std::string statText;
  for (const std::string& reply : h.Replies()) {
    const std::string text = netmail_test::FromCp866(h.Reply(reply).body);
    if (Contains(text, "Запрашивали сегодня файлы")) statText = text;
  }
  ASSERT_FALSE(statText.empty());
  EXPECT_FALSE(Contains(statText, "\r1:234/77\r")) << statText;
  EXPECT_EQ(CountOf(statText, " - 1:234/"), 3) << statText;
}

// The ways a home is named (KELVOR_HOME): as it is, through a symbolic
// link, under a drive's root, and in another letter case.
struct Layout {
  std::string name;
  std::map<std::string, std::string> env;
};
constexpr std::size_t kLayouts = 4;

Layout LayoutOf(const NetmailHome& h, std::size_t which) {
  const std::filesystem::path home = h.Path();
  switch (which) {
    case 0:
      return {"native", {{"KELVOR_HOME", home.string()}}};
    case 1: {
      const std::string link = home.string() + "-link";
      std::filesystem::remove(link);
      std::filesystem::create_directory_symlink(home, link);
      return {"through a link", {{"KELVOR_HOME", link}}};
    }
    case 2:
      return {"under a drive's root",
              {{"KELVOR_DRIVE_D", home.parent_path().string()},
               {"KELVOR_HOME", "D:\\" + home.filename().string()}}};
    default: {
      std::string upper = home.filename().string();
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return {"other letter case", {{"KELVOR_HOME", (home.parent_path() / upper).string()}}};
    }
  }
}

blackbox::RunResult RunIn(const NetmailHome& h, const Layout& layout, const char* fakeTime) {
  std::map<std::string, std::string> env = layout.env;
  env["KELVOR_FAKE_TIME"] = fakeTime;
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, h.Path(), env);
}

// A subject with no room for the queue mark (64 bytes or more): one notice
// for the request, not one a run, and the request is answered on another
// day all the same. In every layout of the home, which keeps the book.
TEST(NetmailSecurity, OneQueueNoticeForASubjectWithoutRoomForTheMark) {
  for (std::size_t which = 0; which < kLayouts; ++which) {
    NetmailHome h;
    const Layout layout = LayoutOf(h, which);
    SCOPED_TRACE(layout.name);
    h.Config({"UseQueue=yes", "MaxDaySize=1", "AnswerQueue=yes"});
    h.Write("kelvor.que", "12-13-2026\r\n 5000 \r\n");
    for (const std::size_t length : {64u, 70u, 72u}) {
      Request r = From("1:234/" + std::to_string(length));
      r.subject = "readme.txt " + std::string(length - 11, 'x');
      h.Put(std::to_string(length) + ".msg", r);
    }
    for (int run = 0; run < 3; ++run) EXPECT_EQ(RunIn(h, layout, kToday).exitCode, 1);
    EXPECT_EQ(h.Replies().size(), 3u);
    EXPECT_EQ(CountOf(h.Log(), "Посылаем уведомление о постановке на очередь"), 3);
    EXPECT_EQ(CountOf(h.Log(), "уже стоит на очереди"), 6);
    EXPECT_TRUE(h.Exists("kelvor.qnt"));
    for (const std::size_t length : {64u, 70u, 72u}) {
      EXPECT_EQ(h.Input(std::to_string(length) + ".msg").attribute & 4, 0) << length;
    }

    RunIn(h, layout, kTomorrow);
    ASSERT_EQ(h.Replies().size(), 6u);
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(h.Reply(h.Replies()[i]).attribute, 401);
    for (const std::size_t length : {64u, 70u, 72u}) {
      EXPECT_EQ(h.Input(std::to_string(length) + ".msg").attribute & 4, 4) << length;
    }
    std::filesystem::remove(h.Path() + "-link");
  }
}

}  // namespace
