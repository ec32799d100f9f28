// File descriptions from the index files, and the list of file areas.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/areas/file_description.h"
#include "tests/server/support/netmail_message_fixture.h"

namespace {

class Descriptions : public netmail_test::NetmailFixture {
 protected:
  void SetUp() override {
    NetmailFixture::SetUp();
    Write("files1/FILES.BBS",
          "README.TXT   Read me first\r\n"
          "             second line\r\n"
          "\r\n"
          "other.zip    Other file\r\n"
          "bad.txt Text in column 9\r\n"
          "dup.txt      First\r\n"
          "  continued\r\n"
          "short.txt\r\n"
          "dup.txt      Second\r\n"
          "last.arj     Last entry\r\n");
    Write("files1/last.arj", "x");
    Dir("files2");
    settings_.KvIndex = "files.bbs";
    settings_.FilePath = {{Host("files1"), "Main"}, {Host("files2"), ""}};
  }
};

TEST_F(Descriptions, TextFromColumn14WithContinuationLines) {
  const struct {
    std::string word;
    std::string description;
  } cases[] = {
      {"readme.txt", "Read me first\r             second line\r\r"},
      {"README.TXT", "Read me first\r             second line\r\r"},
      {"other.zip", "Other file\r"},
      {"last.arj", "Last entry\r"},  // the last line of the file
      {"bad.txt", ""},                // its first 12 columns hold more than the name
      {"dup.txt", "First\r  continued\r"},
      {"short.txt", "\r"},
      {"missing.zip", ""},
  };
  run_.current = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(server::DescribeFile(c.word, settings_, run_), c.description) << c.word;
  }
}

// One run's descriptions: the same answers, directory after directory, from
// each index file read through once; one changed during the run is read
// through again and describes as it is now, and one taken away is missing.
TEST_F(Descriptions, ARunReadsEachIndexFileThroughOnceUntilItChanges) {
  server::FileDescriptions descriptions;
  const std::string missing = Cp("Файл описания отсутствует") + "\r";
  const std::vector<std::string> words = {"dup.txt", "readme.txt", "short.txt", "bad.txt", "none"};
  for (const std::string& word : words) {
    run_.current = 1;
    EXPECT_EQ(descriptions.Describe(word, settings_, run_),
              server::DescribeFile(word, settings_, run_))
        << word;
    run_.current = 2;
    EXPECT_EQ(descriptions.Describe(word, settings_, run_), missing) << word;
  }
  EXPECT_EQ(descriptions.IndexFilesReadThrough(), 1u);
  Write("files1/FILES.BBS", "readme.txt   Another text\r\n");
  run_.current = 1;
  EXPECT_EQ(descriptions.Describe("readme.txt", settings_, run_), "Another text\r");
  EXPECT_EQ(descriptions.Describe("dup.txt", settings_, run_), "");
  EXPECT_EQ(descriptions.IndexFilesReadThrough(), 2u);
  std::filesystem::remove(Host("files1/FILES.BBS"));
  EXPECT_EQ(descriptions.Describe("readme.txt", settings_, run_), missing);
}

// Descriptions come from hatchers and uploads: their control bytes are
// shown as "?", a lone CR ending a line as the reading of the file does.
TEST_F(Descriptions, ControlBytesOfADescriptionAreShown) {
  Write("files2/files.bbs",
        "kludge.zip   \x01INTL 9:9/9 9:9/9\r\n"
        "             \x1b[2Jmore\x7f\r\n"
        "lone.zip     Text\r\x01" "FMPT 7\r\n"
        "tab.zip      a\tb\x8f\xff\r\n");
  const struct {
    std::string word;
    std::string description;
  } cases[] = {
      {"kludge.zip", "?INTL 9:9/9 9:9/9\r             ?[2Jmore?\r"},
      {"lone.zip", "Text\r"},
      {"tab.zip", "a?b\x8f\xff\r"},  // code page 866 letters and 0xFF stay
  };
  run_.current = 2;
  for (const auto& c : cases) {
    EXPECT_EQ(server::DescribeFile(c.word, settings_, run_), c.description) << c.word;
  }
  EXPECT_EQ(server::DescribeAll(Host("files2") + "/files.bbs").at("kludge.zip"),
            cases[0].description);
}

// The entries of hidden names go with their continuation lines; the rest is
// kept byte for byte, whatever ends its lines.
TEST(IndexEntries, HiddenEntriesGoWithTheirContinuationLines) {
  const auto hidden = [](std::string_view name) { return name == "secret.zip" || name == "x"; };
  const struct {
    std::string in, out;
  } cases[] = {
      {"a.zip        A\r\nSECRET.ZIP   S\r\n  more\r\n\r\nb.zip        B\r\n",
       "a.zip        A\r\nb.zip        B\r\n"},
      {"secret.zip   S\n more\nb.zip B\n", "b.zip B\n"},
      {"secret.zip   S\r more\rb.zip B", "b.zip B"},
      {"a.zip A\r\n x\r\nx\r\n", "a.zip A\r\n x\r\n"},  // " x" continues a.zip
      {"secret.zip", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server::WithoutIndexEntries(c.in, hidden), c.out) << c.in;
  }
}

TEST_F(Descriptions, AreaListLeavesHiddenAreasOut) {
  settings_.InsertBBSList = true;
  std::string reply;
  std::vector<std::string> inserted;
  server::ListFileAreas(
      settings_, run_, *out_, [&reply](std::string_view s) { reply += s; },
      [&](const std::string& path) { inserted.push_back(path); },
      [](int entry) { return entry == 1; });
  EXPECT_EQ(reply, "\r" + Cp(" > Ария :  без названия ") + "\r\r" +
                       Cp(" Файл описания не найден") + "\r");
  EXPECT_TRUE(inserted.empty());
  EXPECT_EQ(LogLines(), std::vector<std::string>{Cp("%LIST:  > Ария :  без названия ")});
}

TEST_F(Descriptions, MissingIndexFileIsSaid) {
  run_.current = 2;
  EXPECT_EQ(server::DescribeFile("a.zip", settings_, run_), Cp("Файл описания отсутствует") + "\r");
}

TEST_F(Descriptions, AreaListWithAndWithoutIndexFiles) {
  const std::string area1 = Cp(" > Ария : Main");
  const std::string area2 = Cp(" > Ария :  без названия ");
  for (bool insert : {false, true}) {
    settings_.InsertBBSList = insert;
    run_.current = 2;
    std::string reply;
    std::vector<std::string> inserted;
    server::ListFileAreas(
        settings_, run_, *out_, [&reply](std::string_view s) { reply += s; },
        [&](const std::string& path) {
          inserted.push_back(path);
          reply += "<index>";
        });
    const std::string expected =
        insert ? "\r" + area1 + "\r\r<index>\r" + "\r" + area2 + "\r\r" +
                     Cp(" Файл описания не найден") + "\r"
               : "\r" + area1 + "\r" + "\r" + area2 + "\r";
    EXPECT_EQ(reply, expected) << insert;
    EXPECT_EQ(inserted, insert ? std::vector<std::string>{Host("files1") + "/files.bbs"}
                               : std::vector<std::string>{});
    EXPECT_EQ(run_.current, 1);
  }
  const std::vector<std::string> log = LogLines();
  const std::string log1 = Cp("%LIST: ") + area1;
  const std::string log2 = Cp("%LIST: ") + area2;
  EXPECT_EQ(log, (std::vector<std::string>{log1, log2, log1, log2}));
}

}  // namespace
