// The number the scan starts the replies at: one above the highest stored
// message of the input directory, and 1 again when that would be 99999999.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/blackbox/netmail_test_home.h"

namespace {

using netmail_test::NetmailHome;

TEST(StartupScanNumbering, RepliesAreNumberedAboveTheHighestRequest) {
  const struct {
    std::vector<std::string> requests;
    std::vector<std::string> replies;
  } cases[] = {
      {{"7.msg"}, {"8.msg"}},
      {{"3.msg", "41.msg", "notes.msg"}, {"42.msg", "43.msg", "44.msg"}},
      {{"99999997.msg"}, {"99999998.msg"}},
      // 99999998 + 1 is the highest number there is: the replies start at 1.
      {{"99999998.msg"}, {"1.msg"}},
      {{"99999999.msg"}, {"1.msg"}},
  };
  for (const auto& c : cases) {
    NetmailHome h;
    h.Config();
    netmail_test::Request request;
    request.subject = "%help";
    for (const std::string& name : c.requests) h.Put(name, request);
    EXPECT_EQ(h.Run().exitCode, 1) << c.requests.back();
    EXPECT_EQ(h.Replies(), c.replies) << c.requests.back();
  }
}

}  // namespace
