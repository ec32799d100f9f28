// A file of an area whose name is no bare name on the DOS side: a name
// holding "\" or ":" (such names come with tar archives, uploads and other
// tossers) is never taken for a path, never sent and never listed, whatever
// asks for it: a pattern of a mailer's request, a magic name's pattern on
// either road, the FILES list.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

// Names that climb out of the area when "\" is read as a separator, or
// that name a drive when ":" is read as one.
const std::vector<std::string> kHostileNames = {
    "x\\..\\..\\outside.txt",
    "xy\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd",
    "xc:\\outside.txt",
    "x:outside.txt",
};

class ListedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Config({});
    home_.Write("outside.txt", "outside the areas");
    home_.Write("files/xfine.txt", "a plain file of the area");
    for (const std::string& name : kHostileNames) home_.Write("files/" + name, "hostile");
    home_.Write("freq.cfg", "Magic LATEST " + home_.Path("files") + "/x*\r\nWildcardFiles -1\r\n");
    home_.Write("kvfreq.tpl", "@reqs\r\n");
  }

  blackbox::RunResult Srif(const std::string& requests) const { return home_.RunSrif(requests); }

  NetmailHome home_;
};

TEST_F(ListedNames, PatternsOfAMailerRequestSendOnlyBareNames) {
  // Every request that matches the hostile names by a pattern: the plain
  // file of the area is all that goes.
  for (const char* requests : {"x*\r\n", "*\r\n", "*.*\r\n", "x*.txt\r\n"}) {
    const blackbox::RunResult r = Srif(requests);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string response = home_.Read("mailer/1.rsp");
    EXPECT_FALSE(Contains(response, "outside")) << requests << response;
    EXPECT_FALSE(Contains(response, "passwd")) << requests << response;
    EXPECT_TRUE(Contains(response, "+" + home_.Path("files/xfine.txt") + "\r\n"))
        << requests << response;
  }
}

TEST_F(ListedNames, MagicPatternsOnBothRoadsPickOnlyBareNames) {
  // The newest file the magic pattern matches is a hostile one.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(home_.Path("files/xfine.txt"), now - std::chrono::hours(2));
  for (const std::string& name : kHostileNames) {
    std::filesystem::last_write_time(home_.Path("files/" + name), now);
  }
  ASSERT_EQ(Srif("latest\r\n").exitCode, 0);
  EXPECT_EQ(home_.Read("mailer/1.rsp"), "+" + home_.Path("files/xfine.txt") + "\r\n");

  netmail_test::Request request;
  request.subject = "latest";
  home_.Put("0001.msg", request);
  const blackbox::RunResult r = home_.Run();
  ASSERT_EQ(r.exitCode, 1) << r.out;
  bool attached = false;
  for (const std::string& reply : home_.Replies()) {
    const netmail_test::StoredMessage m = home_.Reply(reply);
    if (m.attribute != 401) continue;
    attached = true;
    EXPECT_EQ(netmail_test::SubjectText(m), home_.Path("files/xfine.txt"));
  }
  EXPECT_TRUE(attached);
}

TEST_F(ListedNames, TheFilesListNamesOnlyBareNames) {
  ASSERT_EQ(Srif("files\r\n").exitCode, 0);
  ASSERT_EQ(home_.Read("mailer/1.rsp"), "+" + home_.Path("kvfiles.lst") + "\r\n");
  const std::string list = home_.Read("kvfiles.lst");
  EXPECT_TRUE(Contains(list, "xfine.txt")) << list;
  for (const std::string& name : kHostileNames) {
    EXPECT_FALSE(Contains(list, name)) << list;
  }
  EXPECT_FALSE(Contains(list, "outside")) << list;
}

}  // namespace
