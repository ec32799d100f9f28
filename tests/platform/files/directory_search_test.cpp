/*
 * Checks the DOS-style file layer over a temporary tree mapped as drive D through KELVOR_DRIVE_D:
 * wildcard searches, case-insensitive resolution, file kinds and lengths, deletion and renaming
 * with their error numbers, and the status and stamp lookups. Expected names are put in the host's
 * readdir order, which is the order SearchDirectory returns. Each fixture test starts from the
 * same Mail tree, holding a link to a file, a link that leads nowhere and a directory named like a
 * message, with current directories reset so relative patterns start from the root.
 */
#include "platform/files/directory_search.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files/directory_stamp.h"
#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"
#include "tests/platform/test_support.h"

namespace {

using platform::SearchDirectory;
using platform::SearchKind;
using platform_test::ScopedEnvironment;
using platform_test::TempTree;
using Names = std::vector<std::string>;

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each of these files holds the single byte "x", which is why lengths of 1 are expected below.
    for (const char* name : {"a.MSG", "B.msg", "c.txt", "README", "readme.1st", "x.msg.bak"}) {
      tree_.File(std::string("Mail/") + name);
    }
    tree_.Dir("Mail/sub.msg");
    // link.msg points at c.txt and so counts as a file; dead.msg points at nothing and is never
    // listed.
    std::filesystem::create_symlink(tree_.Host("Mail/c.txt"), tree_.Host("Mail/link.msg"));
    std::filesystem::create_symlink(tree_.Host("Mail/none"), tree_.Host("Mail/dead.msg"));
    // Only D is mapped, so any path on Q: has no drive behind it.
    env_.ClearDrives();
    env_.Set("KELVOR_DRIVE_D", tree_.Host(""));
    // Keeps a ChangeDirectory of an earlier test from making relative patterns start elsewhere.
    platform::ResetCurrentDirectories();
  }

  // The names of the mail directory in the host's own order.
  Names HostOrder() {
    Names names;
    // "." and ".." come back too, but InHostOrder keeps only the wanted names, so they never reach
    // a comparison.
    DIR* dir = ::opendir(tree_.Host("Mail").c_str());
    while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
  }

  // `wanted` in host order.
  Names InHostOrder(Names wanted) {
    // The result follows HostOrder, not `wanted`, so an expected list may be written in any order.
    Names ordered;
    for (const auto& name : HostOrder()) {
      if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) ordered.push_back(name);
    }
    return ordered;
  }

  TempTree tree_;
  ScopedEnvironment env_;
};

// The cases show that "*.msg" matches a.MSG but not x.msg.bak, that sub.msg appears only with
// FilesAndDirectories, that "*." matches only a name without an extension, that a trailing
// backslash lists like "*.*", and that a missing directory gives an empty list rather than an
// error.
TEST_F(DirectorySearchTest, PatternsMatchInHostOrder) {
  struct Case {
    std::string pattern;
    SearchKind kind;
    Names expected;
  } cases[] = {
      {"D:\\mail\\*.msg", SearchKind::Files, {"a.MSG", "B.msg", "link.msg"}},
      {"d:/MAIL/*.MSG", SearchKind::Files, {"a.MSG", "B.msg", "link.msg"}},
      {"D:\\mail\\*.msg", SearchKind::FilesAndDirectories,
       {"a.MSG", "B.msg", "link.msg", "sub.msg"}},
      {"D:\\mail\\?.msg", SearchKind::Files, {"a.MSG", "B.msg"}},
      {"D:\\mail\\readme", SearchKind::Files, {"README"}},
      {"D:\\mail\\readme.*", SearchKind::Files, {"README", "readme.1st"}},
      {"D:\\mail\\*.", SearchKind::Files, {"README"}},
      {"D:\\mail\\*.*", SearchKind::Files,
       {"a.MSG", "B.msg", "c.txt", "README", "readme.1st", "x.msg.bak", "link.msg"}},
      {"D:\\mail\\", SearchKind::Files,
       {"a.MSG", "B.msg", "c.txt", "README", "readme.1st", "x.msg.bak", "link.msg"}},
      {"D:\\mail\\none.*", SearchKind::Files, {}},
      {"D:\\nodir\\*.*", SearchKind::Files, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchDirectory(c.pattern, c.kind), InHostOrder(c.expected)) << c.pattern;
  }
}

// After ChangeDirectory and ChangeDrive, "*.msg" and "D:*.txt" both resolve against D:\MAIL; the
// empty pattern lists the seven files, that is the six plain files and link.msg.
TEST_F(DirectorySearchTest, RelativePatternsAndLimit) {
  platform::ChangeDirectory("D:\\MAIL");
  platform::ChangeDrive("D:");
  EXPECT_EQ(SearchDirectory("*.msg"), InHostOrder({"a.MSG", "B.msg", "link.msg"}));
  EXPECT_EQ(SearchDirectory("D:*.txt"), Names{"c.txt"});
  EXPECT_EQ(SearchDirectory("").size(), 7u);
  // With a limit of 2 the search stops after two names, and they are the first two of the full
  // listing.
  const Names firstTwo = SearchDirectory("*.*", SearchKind::Files, 2);
  const Names all = SearchDirectory("*.*");
  ASSERT_EQ(firstTwo.size(), 2u);
  EXPECT_TRUE(std::equal(firstTwo.begin(), firstTwo.end(), all.begin()));
  // An unmapped drive throws, unlike a missing directory on a mapped one.
  EXPECT_THROW(SearchDirectory("Q:\\*.*"), platform::RuntimeError);
}

// "?" stands for exactly one character, "*.*" and "file.*" also match names without a dot, "file."
// matches only names without an extension, the empty pattern matches nothing, and only ASCII
// letters fold case.
TEST(WildcardMatchTest, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything.txt", true},     {"*.*", "noext", true},
      {"*.msg", "1.MSG", true},        {"*.msg", "1.msgx", false},
      {"?.msg", "12.msg", false},      {"a?c", "ABC", true},
      {"a*c*e", "abcde", true},        {"a*c*e", "abcd", false},
      {"file.*", "FILE", true},        {"file.", "file.txt", false},
      {"", "x", false},                {"\xa0*", "\xa0\xa1", true},  // bytes beyond ASCII as they are
      {"\x80", "\xa0", false},  // no case folding of Cyrillic letters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

// Paths resolve whatever their letter case, and links are followed: LINK.MSG is a regular file of
// one byte, while dead.msg is neither a file nor a directory.
TEST_F(DirectorySearchTest, KindsAndLengths) {
  tree_.File("sized.bin", std::string(1234, 'z'));
  EXPECT_TRUE(platform::IsDirectory("D:\\MAIL\\SUB.MSG"));
  EXPECT_FALSE(platform::IsRegularFile("D:\\MAIL\\SUB.MSG"));
  EXPECT_TRUE(platform::IsRegularFile("d:\\mail\\LINK.MSG"));
  EXPECT_FALSE(platform::IsRegularFile("D:\\mail\\dead.msg"));
  EXPECT_FALSE(platform::IsDirectory("Q:\\mail"));
  // FileLength throws where RegularFileLength gives nullopt, as the two loops below show for the
  // same paths.
  EXPECT_EQ(platform::FileLength("D:\\SIZED.BIN"), 1234);
  EXPECT_EQ(platform::RegularFileLength("d:\\sized.bin"), 1234);
  const auto found = platform::FindRegularFile("d:\\MAIL\\b.MSG");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->hostPath, tree_.Host("Mail/B.msg"));
  EXPECT_EQ(found->length, 1);
  EXPECT_EQ(platform::RegularFileLength("D:\\mail\\link.msg"), 1);
  for (const char* none : {"D:\\MAIL\\SUB.MSG", "D:\\mail\\dead.msg", "D:\\none.bin", "Q:\\x"}) {
    EXPECT_EQ(platform::RegularFileLength(none), std::nullopt) << none;
  }
  struct Case {
    const char* path;
    int number;
  } missing[] = {{"D:\\none.bin", 53}, {"D:\\nodir\\none.bin", 76}, {"D:\\mail\\sub.msg", 53}};
  for (const auto& c : missing) {
    try {
      platform::FileLength(c.path);
      ADD_FAILURE() << c.path;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.path;
    }
  }
}

// A host name holding "\\" or ":" would be read back as a path by the DOS
// side: no search hands it over, so nothing joins it to its directory (and
// a wildcard delete never reaches the file it would name).
TEST_F(DirectorySearchTest, NamesThatReadAsPathsAreNeverListed) {
  tree_.File("outside.txt");
  // Each of these names is created as one host file inside Odd, backslashes and colons included.
  for (const char* name : {"x\\..\\..\\outside.txt", "x:outside.txt", "c:\\outside.txt", "x\\",
                           "plain.txt", "x.txt"}) {
    tree_.File(std::string("Odd/") + name);
  }
  // Of the six names only the two without a backslash or colon are listed.
  Names listed = SearchDirectory("D:\\odd\\*", SearchKind::FilesAndDirectories);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Names{"plain.txt", "x.txt"}));
  Names found;
  // "x*" would also cover the three odd names starting with x; only x.txt reaches the callback.
  platform::ForEachFound("D:\\odd\\x*", SearchKind::Files,
                         [&](std::string_view name) { found.emplace_back(name); });
  EXPECT_EQ(found, Names{"x.txt"});
  Names regular;
  bool typesListed = true;
  platform::ForEachRegularFile("D:\\odd", typesListed,
                               [&](std::string_view name) { regular.emplace_back(name); });
  std::sort(regular.begin(), regular.end());
  EXPECT_EQ(regular, (Names{"plain.txt", "x.txt"}));
  // The wildcard delete removes x.txt only: neither the file outside Odd nor the odd-named host
  // file is touched.
  platform::DeleteFile("D:\\odd\\x*");
  EXPECT_TRUE(std::filesystem::exists(tree_.Host("outside.txt")));
  EXPECT_TRUE(std::filesystem::exists(tree_.Host("Odd/x\\..\\..\\outside.txt")));
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("Odd/x.txt")));
}

TEST_F(DirectorySearchTest, DeleteAndRename) {
  // The source resolves to a.MSG although written as A.msg.
  platform::RenameFile("D:\\mail\\A.msg", "D:\\mail\\renamed.msg");
  EXPECT_TRUE(tree_.Read("Mail/renamed.msg") == "x");
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("Mail/a.MSG")));
  // The target c.txt already exists and is replaced; the source name is gone afterwards.
  platform::ReplaceFile("D:\\mail\\renamed.msg", "D:\\mail\\c.txt");
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("Mail/renamed.msg")));
  platform::DeleteFile("D:\\MAIL\\C.TXT");
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("Mail/c.txt")));
  // One wildcard removes both README and readme.1st.
  platform::DeleteFile("D:\\mail\\readme*");
  EXPECT_EQ(SearchDirectory("D:\\mail\\readme*").size(), 0u);

  // A delete that finds nothing gives 53, with or without a wildcard, and a directory gives 75;
  // renaming a missing file gives 53, onto an existing target in either letter case 58, and into a
  // missing directory 76.
  struct Case {
    void (*call)();
    int number;
  } failures[] = {
      {[] { platform::DeleteFile("D:\\mail\\gone.txt"); }, 53},
      {[] { platform::DeleteFile("D:\\mail\\*.none"); }, 53},
      {[] { platform::DeleteFile("D:\\mail\\sub.msg"); }, 75},
      {[] { platform::RenameFile("D:\\mail\\gone", "D:\\mail\\x"); }, 53},
      {[] { platform::RenameFile("D:\\mail\\b.msg", "D:\\mail\\X.MSG.BAK"); }, 58},
      {[] { platform::RenameFile("D:\\mail\\b.msg", "D:\\mail\\x.msg.bak"); }, 58},
      {[] { platform::RenameFile("D:\\mail\\b.msg", "D:\\nodir\\b.msg"); }, 76},
  };
  for (std::size_t i = 0; i < std::size(failures); ++i) {
    try {
      failures[i].call();
      ADD_FAILURE() << "case " << i;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.number(), failures[i].number) << "case " << i;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(tree_.Host("Mail/B.msg")));
  // The refused renames left x.msg.bak holding its one byte.
  EXPECT_EQ(tree_.Read("Mail/x.msg.bak"), "x");  // the refused target kept its content
  // Source and target resolve to the same host file, so the call succeeds and B.msg keeps its
  // name.
  platform::RenameFile("D:\\mail\\B.MSG", "D:\\mail\\b.msg");  // the same file: nothing to do
  EXPECT_TRUE(std::filesystem::exists(tree_.Host("Mail/B.msg")));
}

// The status comes with the resolution: links are followed, a link that
// leads nowhere has none, and a name found in another letter case has its own.
TEST_F(DirectorySearchTest, InspectExistingGivesTheFollowedStatus) {
  tree_.File("Mail/Sized.Bin", std::string(77, 'z'));
  struct Case {
    const char* path;
    const char* host;  // nullptr: not found
    bool followed;
    bool regular;
    long long size;
  } cases[] = {
      {"D:\\mail\\sized.bin", "Mail/Sized.Bin", true, true, 77},
      {"D:\\Mail\\Sized.Bin", "Mail/Sized.Bin", true, true, 77},
      {"D:\\mail\\link.msg", "Mail/link.msg", true, true, 1},
      {"D:\\mail\\dead.msg", "Mail/dead.msg", false, false, 0},
      {"D:\\MAIL\\SUB.MSG", "Mail/sub.msg", true, false, 0},
      {"D:\\mail\\none.bin", nullptr, false, false, 0},
      {"D:\\nodir\\none.bin", nullptr, false, false, 0},
  };
  // The status is only looked at when the entry was followed, because a link that leads nowhere
  // has no status; a missing file or directory gives no entry at all.
  for (const auto& c : cases) {
    const auto entry = platform::InspectExisting(c.path);
    ASSERT_EQ(entry.has_value(), c.host != nullptr) << c.path;
    if (!entry) continue;
    EXPECT_EQ(entry->hostPath, tree_.Host(c.host)) << c.path;
    EXPECT_EQ(entry->followed, c.followed) << c.path;
    if (!c.followed) continue;
    EXPECT_EQ(S_ISREG(entry->status.st_mode), c.regular) << c.path;
    if (c.regular) {
      EXPECT_EQ(entry->status.st_size, c.size) << c.path;
    }
  }
}

// A caller looking at many paths keeps one stamp or status and has it
// filled again: each must come out as a fresh one would, whatever the
// path before it left in it (a longer path, one found by the search, none).
TEST_F(DirectorySearchTest, AStampOrStatusFilledAgainIsAsFresh) {
  // A name longer than every other here, so a shorter path filled in after it would show any
  // leftover bytes.
  tree_.Dir("Mail/A Rather Long Directory Name Beyond Any Short Text");
  std::filesystem::create_symlink(tree_.Host("Mail/sub.msg"), tree_.Host("Mail/SubLink"));
  // The order mixes a long path, one found in another case, a file, a link, missing paths and an
  // unmapped drive, so every kind of path follows every other.
  struct Case {
    const char* path;
    const char* directory;  // the stamp's host path; nullptr: no directory
  } cases[] = {
      {"D:\\mail\\a rather long directory name beyond any short text",
       "Mail/A Rather Long Directory Name Beyond Any Short Text"},
      {"D:\\Mail\\sub.msg", "Mail/sub.msg"},
      {"D:\\mail\\c.txt", nullptr},       // a file
      {"D:\\MAIL\\SUBLINK", "Mail/SubLink"},  // a link to a directory, another case
      {"D:\\mail\\none", nullptr},
      {"D:\\mail\\dead.msg", nullptr},     // a link that leads nowhere
      {"D:\\MAIL", "Mail"},
      {"Q:\\mail", nullptr},                // no such drive
      {"D:\\mail\\SUB.MSG", "Mail/sub.msg"},
  };
  platform::DirectoryStamp stamp;
  platform::ExistingPath existing;
  for (const auto& c : cases) {
    std::uint64_t size = 0;
    // This overload fills the one stamp kept across the loop and reports success; the fresh call
    // next to it gives what that stamp must equal.
    const bool stamped = platform::StampDirectory(c.path, stamp, &size);
    ASSERT_EQ(stamped, c.directory != nullptr) << c.path;
    const std::optional<platform::DirectoryStamp> fresh = platform::StampDirectory(c.path);
    ASSERT_EQ(fresh.has_value(), stamped) << c.path;
    if (stamped) {
      EXPECT_EQ(stamp.hostPath, tree_.Host(c.directory)) << c.path;
      EXPECT_EQ(stamp, *fresh) << c.path;
      EXPECT_GT(size, 0u) << c.path;
    }
    const bool found = platform::InspectExisting(c.path, existing);
    const std::optional<platform::ExistingPath> freshEntry = platform::InspectExisting(c.path);
    ASSERT_EQ(found, freshEntry.has_value()) << c.path;
    if (!found) continue;
    EXPECT_EQ(existing.hostPath, freshEntry->hostPath) << c.path;
    EXPECT_EQ(existing.followed, freshEntry->followed) << c.path;
    // The inode shows that the reused status describes the same object as a fresh lookup.
    EXPECT_EQ(existing.status.st_ino, freshEntry->status.st_ino) << c.path;
  }
}

}  // namespace
