#include "platform/files/dos_path.h"

#include <gtest/gtest.h>

#include "platform/files/directory_search.h"
#include "platform/files/file.h"
#include "platform/files/runtime_error.h"
#include "tests/platform/test_support.h"

namespace {

using platform_test::ScopedEnvironment;
using platform_test::TempTree;

// Drive D: is a temporary tree with names in mixed case.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Dir("Fido/In");
    tree_.Dir("Fido/OUT");
    tree_.File("Fido/In/Mail.MSG");
    tree_.File("files/ReadMe.txt");
    tree_.Dir("dup");
    tree_.Dir("Dup");
    env_.ClearDrives();
    env_.Set("KELVOR_DRIVE_D", tree_.Host(""));
    std::filesystem::current_path(tree_.root());
    platform::ResetCurrentDirectories();
  }

  int ErrorOf(void (*call)(std::string_view), const std::string& path) {
    try {
      call(path);
    } catch (const platform::RuntimeError& e) {
      return e.number();
    }
    return 0;
  }

  TempTree tree_;
  ScopedEnvironment env_;
};

TEST_F(DosPathTest, HostPathResolvesLetterCasePerComponent) {
  struct Case {
    std::string dos;
    std::string host;  // relative to the tree; "@null" for the null device
  } cases[] = {
      {"D:\\fido\\in\\mail.msg", "Fido/In/Mail.MSG"},
      {"d:/FIDO/IN/MAIL.MSG", "Fido/In/Mail.MSG"},
      {"D:\\Fido\\In\\New.Msg", "Fido/In/New.Msg"},         // a new name keeps its case
      {"D:\\fido\\NoThere\\x.TXT", "Fido/NoThere/x.TXT"},   // kept as given below a missing part
      {"D:\\fido\\.\\in\\..\\out", "Fido/OUT"},
      {"D:\\..\\..\\fido", "Fido"},                         // no climbing above the root
      {"D:\\fido\\in\\", "Fido/In"},
      {"D:\\dup", "dup"},                                   // an exact match wins
      {"D:\\Dup", "Dup"},
      {"D:\\FILES\\readme.TXT", "files/ReadMe.txt"},
      {"D:\\", ""},
      {"D:\\fido\\in\\NUL", "@null"},
      {"nul", "@null"},
  };
  for (const auto& c : cases) {
    const std::string expected = c.host == "@null" ? "/dev/null" : tree_.Host(c.host);
    EXPECT_EQ(platform::HostPath(c.dos), expected) << c.dos;
  }
}

TEST_F(DosPathTest, NativePathsAndRelativeNames) {
  const std::string native = tree_.Host("") + "/fido/IN/mail.msg";
  EXPECT_EQ(platform::HostPath(native), tree_.Host("Fido/In/Mail.MSG"));

  platform::ChangeDirectory("D:\\FIDO");
  struct Case {
    std::string dos;
    std::string host;
  } cases[] = {
      {"in\\mail.msg", "Fido/In/Mail.MSG"},
      {"D:in", "Fido/In"},
      {"..\\files\\readme.txt", "files/ReadMe.txt"},
      {"\\files", "files"},
      {"", "Fido"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::HostPath(c.dos), tree_.Host(c.host)) << c.dos;
  }
}

TEST(DosPathRelative, OnlyNamesWithoutDriveAndRoot) {
  const struct {
    const char* path;
    bool relative;
  } cases[] = {
      {"netmail\\in", true}, {"files/soft", true}, {"temp", true}, {".\\x", true},
      {"..\\up", true},     {"C:\\FIDO", false}, {"d:files", false}, {"K:", false},
      {"\\FIDO\\IN", false}, {"/srv/fido", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsRelativePath(c.path), c.relative) << c.path;
}

TEST_F(DosPathTest, StartsInTheHostDirectoryInDosForm) {
  std::filesystem::current_path(tree_.root() / "Fido" / "In");
  platform::ResetCurrentDirectories();
  EXPECT_EQ(platform::CurrentDrive(), "D:");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\Fido\\In");
}

TEST_F(DosPathTest, ChangeDirectoryKeepsTheCurrentDrive) {
  ASSERT_EQ(platform::CurrentDrive(), "D:");
  platform::ChangeDirectory("d:\\fido\\in");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\Fido\\In");  // names as found on disk

  platform::ChangeDirectory("C:\\");
  EXPECT_EQ(platform::CurrentDrive(), "D:");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\Fido\\In");

  platform::ChangeDrive("c:\\anything");
  EXPECT_EQ(platform::CurrentDrive(), "C:");
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\");

  platform::ChangeDrive("D:");  // the drive remembers its own directory
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\Fido\\In");
  EXPECT_EQ(platform::HostPath("mail.msg"), tree_.Host("Fido/In/Mail.MSG"));
}

TEST_F(DosPathTest, NativeDriveHasItsOwnDirectory) {
  env_.Set("KELVOR_DRIVE_C", tree_.Host("files"));  // "/" is then under no drive
  const std::string outside = std::filesystem::temp_directory_path().string();
  platform::ChangeDirectory(outside);
  platform::ChangeDrive("/");
  EXPECT_EQ(platform::CurrentDrive(), "/");
  EXPECT_EQ(platform::CurrentDirectory(), std::filesystem::canonical(outside).string());
}

TEST_F(DosPathTest, FailuresCarryTheirErrorNumbers) {
  tree_.File("plain.txt");
  env_.Set("KELVOR_DRIVE_E", tree_.Host("missing-root"));
  struct Case {
    void (*call)(std::string_view);
    std::string path;
    int number;
  } cases[] = {
      {platform::ChangeDirectory, "D:\\nothere", 76},
      {platform::ChangeDirectory, "D:\\plain.txt", 76},
      {platform::ChangeDirectory, "Q:\\fido", 68},
      {platform::ChangeDrive, "Q:", 68},
      {platform::ChangeDrive, "", 68},
      {platform::ChangeDrive, "1", 68},
      {platform::ChangeDrive, "E:", 71},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(c.call, c.path), c.number) << c.path;
  }
  EXPECT_THROW(platform::HostPath("Q:\\x"), platform::RuntimeError);
  EXPECT_EQ(platform::CurrentDrive(), "D:");  // nothing changed on failure
}

TEST_F(DosPathTest, ResolveExistingNeedsEveryComponent) {
  EXPECT_EQ(platform::ResolveExisting("D:\\FIDO\\in"), tree_.Host("Fido/In"));
  EXPECT_EQ(platform::ResolveExisting("D:\\fido\\in\\none.msg"), std::nullopt);
  EXPECT_EQ(platform::ResolveExisting("D:\\none\\in"), std::nullopt);
  EXPECT_EQ(platform::ResolveExisting("Q:\\fido"), std::nullopt);
}

TEST_F(DosPathTest, ExistingPathsAsWrittenOrNotResolveAlike) {
  // A path found on the disk as written is joined and looked at once; any
  // other goes through the search: both give the host path the search would.
  tree_.File("Fido/In/exact.msg");
  platform::ChangeDirectory("D:\\FIDO");  // entered as found: "Fido"
  struct Case {
    std::string path;
    const char* host;  // relative to the tree; nullptr: no such path
  } cases[] = {
      {"D:\\Fido\\In\\exact.msg", "Fido/In/exact.msg"},   // as written
      {"D:\\fido\\in\\EXACT.MSG", "Fido/In/exact.msg"},   // another case
      {"d:/Fido//In\\\\exact.msg", "Fido/In/exact.msg"},   // separators of both kinds, doubled
      {"D:\\Fido\\In\\", "Fido/In"},                     // a trailing separator
      {"In\\exact.msg", "Fido/In/exact.msg"},                // under the current directory
      {"D:In", "Fido/In"},
      {"in", "Fido/In"},
      {".\\In\\.\\exact.msg", "Fido/In/exact.msg"},      // "." and ".." go to the search
      {"D:\\Fido\\OUT\\..\\In", "Fido/In"},
      {tree_.Host("Fido/In"), "Fido/In"},                  // native
      {"D:\\Fido\\In\\nul", "@null"},
      {"D:\\Fido\\In\\missing.msg", nullptr},
      {"D:\\Fido\\Nowhere\\exact.msg", nullptr},
      {"Q:\\Fido", nullptr},                                // unmapped
  };
  for (const auto& c : cases) {
    const std::optional<std::string> found = platform::ResolveExisting(c.path);
    if (c.host == nullptr) {
      EXPECT_EQ(found, std::nullopt) << c.path;
      continue;
    }
    const std::string expected = std::string(c.host) == "@null" ? "/dev/null" : tree_.Host(c.host);
    EXPECT_EQ(found, expected) << c.path;
    EXPECT_EQ(platform::HostPath(c.path), expected) << c.path;
  }
  // A mapped root written with trailing slashes joins the same way.
  env_.Set("KELVOR_DRIVE_E", tree_.Host("Fido") + "//");
  EXPECT_EQ(platform::ResolveExisting("E:\\In\\exact.msg"), tree_.Host("Fido/In/exact.msg"));
  EXPECT_EQ(platform::ResolveExisting("E:\\IN"), tree_.Host("Fido/In"));
}

TEST_F(DosPathTest, DosFormUsesTheLongestMappedRoot) {
  const std::string root = tree_.Host("");
  env_.Set("KELVOR_DRIVE_F", root + "/Fido/");  // a trailing slash is allowed
  struct Case {
    std::string host;
    std::string dos;
  } cases[] = {
      {root + "/Fido/In", "F:\\In"},
      {root + "/Fido", "F:\\"},
      {root + "/files/ReadMe.txt", "D:\\files\\ReadMe.txt"},
      {root + "/Fidonet", "D:\\Fidonet"},  // whole components only
      {root, "D:\\"},
      {"/usr/lib", "C:\\usr\\lib"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DosForm(c.host), c.dos) << c.host;
  }
  env_.Set("KELVOR_DRIVE_C", root + "/files");
  EXPECT_EQ(platform::DosForm("/usr/lib"), "/usr/lib");
  EXPECT_EQ(platform::DosForm(root + "/files/a"), "C:\\a");

  // A drive mapped through a symbolic link names the real directory too.
  std::filesystem::create_directory_symlink(root + "/Fido/In", root + "/inlink");
  env_.Set("KELVOR_DRIVE_G", root + "/inlink");
  EXPECT_EQ(platform::DosForm(root + "/Fido/In/x.msg"), "G:\\x.msg");
  EXPECT_EQ(platform::DosForm(root + "/inlink/x.msg"), "G:\\x.msg");
}

TEST_F(DosPathTest, AbsoluteDosPathWorksWithoutTheDisk) {
  platform::ChangeDirectory("D:\\fido");
  struct Case {
    std::string path;
    std::string dos;
  } cases[] = {
      {"in\\new", "D:\\Fido\\in\\new"},
      {"..\\x\\.\\y", "D:\\x\\y"},
      {"\\a/b", "D:\\a\\b"},
      {"c:\\one\\two\\..", "C:\\one"},
      {"c:rel", "C:\\rel"},
      {"/srv/x/../y", "/srv/y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AbsoluteDosPath(c.path), c.dos) << c.path;
  }
}

TEST_F(DosPathTest, DriveRootReadsTheEnvironment) {
  EXPECT_EQ(platform::DriveRoot('d'), tree_.Host(""));
  EXPECT_EQ(platform::DriveRoot('C'), "/");
  EXPECT_EQ(platform::DriveRoot('Z'), std::nullopt);
  env_.Set("KELVOR_DRIVE_Z", "/srv");
  EXPECT_EQ(platform::DriveRoot('z'), "/srv");
  EXPECT_EQ(platform::DriveRoot('1'), std::nullopt);
}

}  // namespace

// Directories listed for a name that differs in letter case are kept in a
// cache: it must follow what this program writes and what others change.
TEST_F(DosPathTest, ResolutionFollowsChangesToAListedDirectory) {
  // A lookup that misses lists Fido/In.
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\reply.msg"), tree_.Host("Fido/In/reply.msg"));

  // A file this program creates is found in any letter case at once.
  platform::File::Open("D:\\fido\\in\\Reply.MSG", platform::File::Mode::Write).Close();
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\reply.msg"), tree_.Host("Fido/In/Reply.MSG"));

  // Renamed and deleted by this program: the old name is gone from the cache.
  platform::RenameFile("D:\\fido\\in\\reply.msg", "D:\\fido\\in\\Answer.Msg");
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\REPLY.MSG"), tree_.Host("Fido/In/REPLY.MSG"));
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\answer.msg"), tree_.Host("Fido/In/Answer.Msg"));
  platform::DeleteFile("D:\\fido\\in\\answer.msg");
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\answer.msg"), tree_.Host("Fido/In/answer.msg"));

  // Another program adds a name: the directory changed, so it is listed anew.
  std::filesystem::rename(tree_.Host("Fido/In/Mail.MSG"), tree_.Host("Fido/In/Other.Msg"));
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\other.msg"), tree_.Host("Fido/In/Other.Msg"));
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\mail.msg"), tree_.Host("Fido/In/mail.msg"));

  // Reopening a file that is there changes no directory; what another
  // program adds afterwards is still seen.
  platform::File::Open("D:\\fido\\in\\Other.Msg", platform::File::Mode::Append).Close();
  tree_.File("Fido/In/Late.MSG");
  EXPECT_EQ(platform::HostPath("D:\\fido\\in\\late.msg"), tree_.Host("Fido/In/Late.MSG"));
}
