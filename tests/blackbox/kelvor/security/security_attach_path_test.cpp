// The subject of a file attach names the file for the tosser, which cuts it
// at blanks and commas into names of its own (crashmail sends each): a path
// holding either is refused with a line in the log, never sent cut. A
// refusal tells the requester the name asked for, never where the file
// lies on the host: the host path stays in the sysop's log.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

TEST(AttachPath, PathsATosserWouldCutOrNotHoldAreRefusedWithoutTheHostPath) {
  NetmailHome home;
  const std::string longName = std::string(60, 'a') + ".txt";
  const struct {
    std::string file;     // in the home
    std::string subject;  // the request
    std::string reason;   // the end of the refusal text
  } cases[] = {
      {"my files/spaced.txt", "spaced.txt",
       " содержит пробел, запятую или управляющий символ - файл не послан"},
      {"files/a,b.zip", "a,b.zip",
       " содержит пробел, запятую или управляющий символ - файл не послан"},
      {"files/" + longName, longName,
       " не помещается в тему письма (более 71 байта) - файл не послан"},
  };
  home.Config({"IncludeFilePath=areas.lst"});
  home.Write("areas.lst", home.Path("my files") + "\r\n");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    home.Write(cases[i].file, "content");
    home.Put("000" + std::to_string(i + 1) + ".msg",
             netmail_test::RequestFrom(static_cast<std::uint16_t>(100 + i), cases[i].subject));
  }
  const blackbox::RunResult r = home.Run();
  ASSERT_EQ(r.exitCode, 1) << r.out;
  std::vector<std::string> refusals;
  for (const std::string& name : home.Replies()) {
    const netmail_test::StoredMessage m = home.Reply(name);
    EXPECT_EQ(m.attribute, 385) << netmail_test::SubjectText(m);
    refusals.push_back(netmail_test::FromCp866(m.body));
  }
  ASSERT_EQ(refusals.size(), std::size(cases));
  const std::string log = home.Log();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string reply = "Sorry Ivan Petrov: путь к файлу " + cases[i].subject +
                              cases[i].reason + "\r";
    EXPECT_EQ(std::count_if(refusals.begin(), refusals.end(),
                            [&](const std::string& b) { return Contains(b, reply); }),
              1)
        << reply;
    EXPECT_TRUE(Contains(log, "путь к файлу " + home.Path(cases[i].file) + cases[i].reason))
        << log;
  }
  for (const std::string& body : refusals) {
    EXPECT_FALSE(Contains(body, home.Path())) << body;
    EXPECT_FALSE(Contains(body, "tmp")) << body;
  }
}

}  // namespace
