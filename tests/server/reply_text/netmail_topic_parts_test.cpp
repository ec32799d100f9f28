// FAQ topics cut into part files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/reply_text/topic_parts.h"
#include "tests/server/support/netmail_reply_test_support.h"

namespace {

TEST(TopicPartCount, Table) {
  struct Case {
    long long size;
    std::int64_t max;
    int parts;
  };
  const std::vector<Case> cases = {
      {25000, 10000, 3}, {10000, 10000, 1}, {10001, 10000, 2}, {0, 10000, 1},
      {20000, 10000, 2}, {5000, 0, 1},      {5000, -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server::TopicPartCount(c.size, c.max), c.parts) << c.size << "/" << c.max;
  }
}

std::string Pattern(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(SplitTopic, ConsecutiveRangesWithTheRestInTheLast) {
  reply_test::TempDir dir;
  const std::string topic = Pattern(25000);
  dir.Write("topics/faq", topic);
  dir.Write("tmp/keep.txt", "x");
  const int parts = server::SplitTopic(dir.Path("topics/faq"), dir.Path("tmp"), 10000);
  ASSERT_EQ(parts, 3);
  EXPECT_EQ(dir.Read("tmp/topic.1"), topic.substr(0, 10000));
  EXPECT_EQ(dir.Read("tmp/topic.2"), topic.substr(10000, 10000));
  EXPECT_EQ(dir.Read("tmp/topic.3"), topic.substr(20000));
  EXPECT_TRUE(dir.Exists("tmp/keep.txt"));
}

TEST(SplitTopic, OldPartsAreRemoved) {
  reply_test::TempDir dir;
  for (int k = 1; k <= 5; ++k) dir.Write("tmp/topic." + std::to_string(k), "old");
  dir.Write("tmp/TOPIC.OLD", "old too");
  dir.Write("topics/faq", Pattern(150));
  EXPECT_EQ(server::SplitTopic(dir.Path("topics/faq"), dir.Path("tmp"), 100), 2);
  EXPECT_TRUE(dir.Exists("tmp/topic.1"));
  EXPECT_TRUE(dir.Exists("tmp/topic.2"));
  for (const char* gone : {"tmp/topic.3", "tmp/topic.4", "tmp/topic.5", "tmp/TOPIC.OLD"}) {
    EXPECT_FALSE(dir.Exists(gone)) << gone;
  }
  EXPECT_EQ(dir.Read("tmp/topic.2"), Pattern(150).substr(100));
}

// Once the replies hold them, the parts go; other files of the temporary
// directory stay, also those that only begin like a part.
TEST(DeleteTopicParts, OnlyNumberedPartsGo) {
  reply_test::TempDir dir;
  for (const char* name : {"tmp/topic.1", "tmp/topic.12", "tmp/TOPIC.3", "tmp/topic.txt",
                           "tmp/topic.", "tmp/notes"}) {
    dir.Write(name, "x");
  }
  server::DeleteTopicParts(dir.Path("tmp"));
  for (const char* gone : {"tmp/topic.1", "tmp/topic.12", "tmp/TOPIC.3"}) {
    EXPECT_FALSE(dir.Exists(gone)) << gone;
  }
  for (const char* kept : {"tmp/topic.txt", "tmp/topic.", "tmp/notes"}) {
    EXPECT_TRUE(dir.Exists(kept)) << kept;
  }  // A temporary directory that is not there holds no parts: nothing to do.
  EXPECT_NO_THROW(server::DeleteTopicParts(dir.Path("nowhere")));
}

// Parts of an earlier, longer topic are written over and cut to the new
// length; a part in another letter case is an old file like any other.
TEST(SplitTopic, LongerOldPartsAreCut) {
  reply_test::TempDir dir;
  dir.Write("tmp/topic.1", std::string(500, 'o'));
  dir.Write("tmp/TOPIC.2", std::string(500, 'o'));
  dir.Write("topics/faq", Pattern(150));
  EXPECT_EQ(server::SplitTopic(dir.Path("topics/faq"), dir.Path("tmp"), 100), 2);
  EXPECT_EQ(dir.Read("tmp/topic.1"), Pattern(150).substr(0, 100));
  EXPECT_EQ(dir.Read("tmp/topic.2"), Pattern(150).substr(100));
  EXPECT_FALSE(dir.Exists("tmp/TOPIC.2"));
}

TEST(TopicPartPath, InTheTemporaryDirectory) {
  EXPECT_EQ(server::TopicPartPath("c:\\fido\\tmp", 3), "c:\\fido\\tmp\\topic.3");
  EXPECT_EQ(server::TopicPartPath("c:\\fido\\tmp\\", 12), "c:\\fido\\tmp\\topic.12");
}

}  // namespace
