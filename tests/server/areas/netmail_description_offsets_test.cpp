// Where descriptions start, kept between runs (kelvor.dsc): a later run
// reads no index file through while its stamp holds, and never trusts the
// kept offsets of an index file changed since, nor a damaged kept file.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/areas/description_offsets.h"
#include "server/areas/file_description.h"
#include "tests/server/support/netmail_message_fixture.h"
#include "tests/server/support/old_files.h"

namespace {

namespace fs = std::filesystem;

// An index file with continuation lines, a name given twice, a continuation
// line giving a name of its own, names in either case and a last line
// without its line end.
const char kIndex[] =
    "README.TXT   Read me first\r\n"
    "             second line\r\n"
    "\r\n"
    "other.zip    Other file\n"
    "dup.txt      First\r\n"
    "  inner.zip  Inner text\r\n"
    "             after inner\r\n"
    "dup.txt      Second\r"
    "short.txt\r\n"
    "last.arj     Last entry";

const std::vector<std::string> kWords = {"readme.txt", "OTHER.ZIP", "dup.txt", "inner.zip",
                                         "short.txt",  "last.arj",  "none.zip", " "};

class KeptDescriptions : public netmail_test::NetmailFixture {
 protected:
  // Index files old enough for their offsets to be kept, made once for the
  // suite: only an index file last changed more than two seconds (whole
  // seconds of the clock) before it was read is kept.
  static void SetUpTestSuite() {
    old_ = netmail_test::MakeOldFiles("kvdsc",
                                      {{"kept/files.bbs", kIndex}, {"edited/files.bbs", kIndex}});
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(old_, ignored);
  }

  void SetUp() override {
    NetmailFixture::SetUp();
    Write("fresh/files.bbs", kIndex);
    settings_.KvIndex = "files.bbs";
    UseAreas("kept");
  }

  // The old area `old` (only one test changes "edited"), then the fresh one.
  void UseAreas(const char* old) {
    settings_.FilePath = {{(old_ / old).string(), "Old"}, {Host("fresh"), "Fresh"}};
  }

  std::string Kept() const { return Host("kelvor.dsc"); }

  // One run: every word described in each area, then what it read kept.
  // Gives the descriptions; `readThrough` the index files read through.
  std::vector<std::string> Run(std::size_t& readThrough) {
    server::FileDescriptions descriptions(Kept());
    std::vector<std::string> all;
    for (int area = 1; area <= static_cast<int>(settings_.FilePath.size()); ++area) {
      run_.current = area;
      for (const std::string& word : kWords) {
        all.push_back(descriptions.Describe(word, settings_, run_));
      }
    }
    readThrough = descriptions.IndexFilesReadThrough();
    descriptions.Save(settings_);
    return all;
  }

  // What the words give read straight from the index files.
  std::vector<std::string> Expected() {
    std::vector<std::string> all;
    for (int area = 1; area <= static_cast<int>(settings_.FilePath.size()); ++area) {
      run_.current = area;
      for (const std::string& word : kWords) {
        all.push_back(server::DescribeFile(word, settings_, run_));
      }
    }
    return all;
  }

  static fs::path old_;
};

fs::path KeptDescriptions::old_;

// The descriptions themselves: the first line giving a name, its text from
// column 14 and its continuation lines; DescribeAll gives the same.
TEST_F(KeptDescriptions, DescriptionsAreTheIndexFilesLines) {
  run_.current = 1;
  const struct {
    std::string word, description;
  } cases[] = {
      {"readme.txt", "Read me first\r             second line\r\r"},
      {"OTHER.ZIP", "Other file\r"},
      {"dup.txt", "First\r  inner.zip  Inner text\r             after inner\r"},
      {"inner.zip", "Inner text\r             after inner\r"},
      {"short.txt", "\r"},
      {"last.arj", "Last entry\r"},
      {"none.zip", ""},
  };
  const auto all = server::DescribeAll((old_ / "kept" / "files.bbs").string());
  for (const auto& c : cases) {
    EXPECT_EQ(server::DescribeFile(c.word, settings_, run_), c.description) << c.word;
    const auto found = all.find(common::LowerAscii(c.word));
    EXPECT_EQ(found == all.end() ? std::string() : found->second, c.description) << c.word;
  }
}

// The first run reads each index file through and keeps the old one's
// offsets; the next one reads only the fresh one through, with the same
// answers.
TEST_F(KeptDescriptions, ALaterRunReadsOnlyTheLinesItSends) {
  const std::vector<std::string> expected = Expected();
  std::size_t readThrough = 0;
  EXPECT_EQ(Run(readThrough), expected);
  EXPECT_EQ(readThrough, 2u);
  ASSERT_TRUE(Exists("kelvor.dsc"));
  EXPECT_EQ(Run(readThrough), expected);
  EXPECT_EQ(readThrough, 1u);  // the fresh one: changed too lately to keep
}

// An index file edited after its offsets were kept (the same length, the
// same lines' starts: only its time of last change tells) is read through
// again, and describes as it is now.
TEST_F(KeptDescriptions, AnIndexFileEditedSinceIsReadAgain) {
  UseAreas("edited");
  std::size_t readThrough = 0;
  Run(readThrough);
  std::string edited = kIndex;
  edited.replace(edited.find("First"), 5, "Fresh");
  std::ofstream(old_ / "edited" / "files.bbs", std::ios::binary | std::ios::in) << edited;
  ASSERT_EQ(fs::file_size(old_ / "edited" / "files.bbs"), std::string(kIndex).size());
  const std::vector<std::string> expected = Expected();
  EXPECT_EQ(Run(readThrough), expected);
  EXPECT_EQ(readThrough, 2u);  // the edited one and the fresh one
  run_.current = 2;
  EXPECT_EQ(expected[2].substr(0, 6), "Fresh\r");  // dup.txt
}

// A damaged kept file is never trusted: cut short anywhere, or with a byte of
// a table changed, the index files are read through again, the answers stay
// the same, and the file is made whole again.
TEST_F(KeptDescriptions, ADamagedKeptFileIsMadeAnew) {
  std::size_t readThrough = 0;
  const std::vector<std::string> expected = Expected();
  Run(readThrough);
  const std::string whole = Read("kelvor.dsc");
  ASSERT_GT(whole.size(), 8u + 24u);
  struct Damage {
    std::string name;
    std::string bytes;
  };
  std::string changedTable = whole;
  changedTable[8] = static_cast<char>(changedTable[8] ^ 0x40);  // the first table's first entry
  std::string changedRecord = whole;
  changedRecord[whole.size() - 24 - 30] ^= 1;  // a byte of the records or paths
  const Damage damages[] = {
      {"cut to its head", whole.substr(0, 8)},
      {"cut in a table", whole.substr(0, 20)},
      {"cut in its trailer", whole.substr(0, whole.size() - 3)},
      {"a table changed", changedTable},
      {"a record changed", changedRecord},
      {"empty", ""},
  };
  EXPECT_EQ(Run(readThrough), expected);
  EXPECT_EQ(readThrough, 1u);  // whole: only the fresh one
  for (const Damage& d : damages) {
    Write("kelvor.dsc", d.bytes);
    EXPECT_EQ(Run(readThrough), expected) << d.name;
    EXPECT_EQ(readThrough, 2u) << d.name;
    EXPECT_EQ(Read("kelvor.dsc"), whole) << d.name;
  }
}

// A long index file is read through in blocks: wherever a line end (CR LF,
// a lone CR, a lone LF) falls against a block's end, every name is described
// as a reading of the whole file line by line describes it.
TEST_F(KeptDescriptions, LongIndexFilesAreReadThroughLineByLine) {
  constexpr std::size_t kBlock = 1 << 16;
  const char* const endings[] = {"\r\n", "\r", "\n"};
  for (std::size_t shift = 0; shift < 4; ++shift) {
    for (const char* ending : endings) {
      std::string text;
      for (int n = 0; text.size() < kBlock - 40 - shift; ++n) {
        text += "n" + std::to_string(100000 + n) + ".zip  text " + std::to_string(n) + "\r\n";
        if (n % 5 == 0) text += "             more\n";
        if (n % 7 == 0) text += "\r";
      }
      // Lines that end just before, at and just after the block's end.
      text += std::string(kBlock - 1 - text.size() - shift, 'x');
      text += ending;
      text += "atblock.zip  at the end of a block";
      text += ending;
      text += "  more";
      text += ending;
      text += "last.zip     Last line without an end";
      Write("fresh/files.bbs", text);
      const auto all = server::DescribeAll(Host("fresh/files.bbs"));
      ASSERT_GT(all.size(), 1000u);
      server::FileDescriptions descriptions;
      run_.current = 2;
      for (const auto& [name, description] : all) {
        ASSERT_EQ(descriptions.Describe(name, settings_, run_), description)
            << name << " shift " << shift << " ending " << int(ending[0]) << int(ending[1]);
      }
      EXPECT_EQ(descriptions.IndexFilesReadThrough(), 1u);
    }
  }
}

// The hash of the name a line gives, taken from its first bytes, is that of
// its name columns without blanks in small letters; a line of no name has none.
TEST(DescriptionOffsets, TheNameOfALineIsHashedFromItsColumns) {
  const std::string heads[] = {"README.TXT   text", "readme.txt",   "  inner.zip  x", "a",
                               "123456789012345",   "ABCDEFGHIJKL", "",               "     ",
                               "            x",     "x y.zip  d",   "\x80\xff.ZIP"};
  for (const std::string& head : heads) {
    const std::string name = server::EntryName(head);
    const std::optional<std::uint32_t> hash = server::HeadNameHash(head);
    EXPECT_EQ(hash.has_value(), !name.empty()) << head;
    if (hash) {
      EXPECT_EQ(*hash, common::StableHash(name)) << head;
      EXPECT_EQ(server::NameHash(name), *hash) << head;
    }
  }
}

// Without KvIndex nothing is kept.
TEST_F(KeptDescriptions, NothingIsKeptWithoutIndexFiles) {
  settings_.KvIndex.clear();
  std::size_t readThrough = 0;
  Run(readThrough);
  EXPECT_EQ(readThrough, 0u);
  EXPECT_FALSE(Exists("kelvor.dsc"));
}

}  // namespace
