// The headers of messages left as they were, kept between runs (kelvor.hdr):
// a kept header serves while the file is the one it was read from, and
// never once the file changed; the file is never more than an aid.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "server/netmail/seen_headers.h"
#include "tests/server/support/netmail_message_fixture.h"

namespace {

namespace fs = std::filesystem;
using server::SeenHeaders;

class SeenHeadersTest : public netmail_test::NetmailFixture {
 protected:
  // Messages old enough to be kept, made once for the whole suite: only a
  // file last changed more than two seconds (whole seconds of the clock)
  // before it was read is kept.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "kvseen-XXXXXX").string();
    old_ = fs::canonical(fs::path(::mkdtemp(pattern.data())));
    for (const char* name : {"1.msg", "2.msg", "fresh.msg"}) {
      std::ofstream(old_ / name, std::ios::binary) << Message();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(old_, ignored);
  }

  void SetUp() override {
    NetmailFixture::SetUp();
    std::ofstream(old_ / "fresh.msg", std::ios::binary) << Message();  // changed just now
    in_ = platform::HeldDirectory(old_.string());
  }

  static std::string Message() { return std::string(300, 'm'); }
  static std::string Names(char c) { return std::string(72, c); }
  std::string Path() const { return Host("kelvor.hdr"); }

  // Keeps `names` for each message as read now, and writes the file.
  void KeepAll(const std::string& names) {
    SeenHeaders seen(Path());
    for (const char* name : {"1.msg", "2.msg", "fresh.msg"}) {
      seen.Keep(name, *in_.Stamp(name), names.substr(0, 36), names.substr(36), 4);
    }
    seen.Save();
  }

  static fs::path old_;
  platform::HeldDirectory in_;
};

fs::path SeenHeadersTest::old_;

// A run that keeps the same headers leaves the file as it is; one that
// keeps others writes it anew; one that keeps none drops them.
TEST_F(SeenHeadersTest, TheFileIsWrittenOnlyWhenItWouldDiffer) {
  KeepAll(Names('a'));
  const std::string first = Read("kelvor.hdr");
  const auto written = fs::last_write_time(Host("kelvor.hdr"));
  fs::last_write_time(Host("kelvor.hdr"), written - std::chrono::hours(1));
  KeepAll(Names('a'));
  EXPECT_EQ(fs::last_write_time(Host("kelvor.hdr")), written - std::chrono::hours(1));
  KeepAll(Names('b'));
  EXPECT_NE(Read("kelvor.hdr"), first);
  SeenHeaders none(Path());
  none.Save();
  SeenHeaders after(Path());
  EXPECT_FALSE(after.Find(in_, "1.msg").has_value());
}

TEST_F(SeenHeadersTest, DamagedFilesAreIgnoredAndNoFileIsNoHarm) {
  KeepAll(Names('k'));
  const std::string good = Read("kelvor.hdr");
  for (const std::string& bad : {std::string("garbage"), good.substr(0, good.size() - 1),
                                 good.substr(0, 20), good + "x"}) {
    Write("kelvor.hdr", bad);
    SeenHeaders seen(Path());
    EXPECT_FALSE(seen.Find(in_, "1.msg").has_value()) << bad.size();
  }
  SeenHeaders nowhere(Host("nodir/kelvor.hdr"));
  nowhere.Keep("1.msg", *in_.Stamp("1.msg"), Names('k').substr(36), Names('k').substr(36), 4);
  nowhere.Save();
  EXPECT_FALSE(Exists("nodir"));
  SeenHeaders off("");
  off.Keep("1.msg", *in_.Stamp("1.msg"), Names('k').substr(36), Names('k').substr(36), 4);
  off.Save();
  EXPECT_FALSE(off.Find(in_, "1.msg").has_value());
}

// Last of the suite: it changes the suite's messages.
TEST_F(SeenHeadersTest, AKeptHeaderServesUntilItsFileChanges) {
  // Names the files never held: what Find gives comes from the kept file.
  KeepAll(Names('k'));
  {
    SeenHeaders seen(Path());
    const auto one = seen.Find(in_, "1.msg");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->names, Names('k'));
    EXPECT_EQ(one->attribute, 4);
    EXPECT_TRUE(seen.Find(in_, "2.msg").has_value());
    EXPECT_FALSE(seen.Find(in_, "fresh.msg").has_value());  // changed just before it was read
    EXPECT_FALSE(seen.Find(in_, "3.msg").has_value());
  }
  // Rewritten in place with the same length: its time of change moved on.
  std::ofstream(old_ / "1.msg", std::ios::binary) << std::string(300, 'x');
  fs::remove(old_ / "2.msg");
  SeenHeaders seen(Path());
  EXPECT_FALSE(seen.Find(in_, "1.msg").has_value());
  EXPECT_FALSE(seen.Find(in_, "2.msg").has_value());
}

}  // namespace
