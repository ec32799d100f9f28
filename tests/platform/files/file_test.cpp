#include "platform/files/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/runtime_error.h"
#include "tests/platform/test_support.h"

namespace {

using platform::File;
using platform_test::ScopedEnvironment;
using platform_test::TempTree;
namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.ClearDrives();
    env_.Set("KELVOR_DRIVE_D", tree_.Host(""));
    platform::ResetCurrentDirectories();
  }

  std::vector<std::string> Lines(const std::string& bytes, std::size_t maxLength = 1 << 20) {
    tree_.File("lines.txt", bytes);
    File file = File::Open("D:\\LINES.TXT", File::Mode::Read);
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line, maxLength)) lines.push_back(line);
    EXPECT_TRUE(file.AtEnd());
    return lines;
  }

  int OpenError(const std::string& path, File::Mode mode) {
    try {
      File::Open(path, mode);
    } catch (const platform::RuntimeError& e) {
      device_ = e.device();
      return e.number();
    }
    return 0;
  }

  TempTree tree_;
  ScopedEnvironment env_;
  std::string device_;
};

TEST_F(FileTest, ReadLineKnowsEveryLineEnding) {
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {"", V{}},
      {"a\r\nb\rc\nd", V{"a", "b", "c", "d"}},
      {"\r\n\r\n", V{"", ""}},
      {"x\r", V{"x"}},
      {"\n\r", V{"", ""}},
      {"a\r\r\nb\r\n", V{"a", "", "b"}},
      {"tab\there\x1a\r\n", V{"tab\there\x1a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(FileTest, ReadLineAcrossBufferBoundaries) {
  // The CR of the first line is the last byte of one block, its LF the first
  // of the next: the first (small) block of a file, a later (large) one, and
  // a place that is no boundary.
  for (const std::size_t crAt : {8 * 1024 - 1, 8 * 1024 + 64 * 1024 - 1, 64 * 1024 - 1}) {
    const std::string longLine(crAt, 'a');
    EXPECT_EQ(Lines(longLine + "\r\nb"), (std::vector<std::string>{longLine, "b"})) << crAt;
  }

  const std::string huge(300000, 'h');
  EXPECT_EQ(Lines(huge + "\r\nnext\r\n"), (std::vector<std::string>{huge, "next"}));
  EXPECT_EQ(Lines(huge + "\r\nnext\r\n", 10),
            (std::vector<std::string>{std::string(10, 'h'), "next"}));
}

TEST_F(FileTest, ReadLineFindsTheFirstEndWhereverItLies) {
  // Line ends are looked for a stretch of bytes at a time: the first CR or
  // LF counts whether it lies in the first stretch or a later one, before or
  // after an end of the other kind.
  const std::string a(255, 'a'), b(256, 'b'), c(700, 'c');
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {a + "\r" + b + "\n", V{a, b}},          // CR as the last byte of a stretch
      {b + "\n" + a + "\r\n", V{b, a}},        // LF as the first byte of the next one
      {c + "\r" + c + "\r" + c, V{c, c, c}},    // lone CRs, no LF anywhere
      {c + "\n" + c + "\n", V{c, c}},           // lone LFs far apart
      {"x\r" + c + "\n", V{"x", c}},           // a CR first, the LF a long way after it
      {c + "\r\n\r" + a + "\n", V{c, "", a}},  // CR LF, then a lone CR
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Lines(k.bytes), k.lines) << testing::PrintToString(k.bytes.substr(0, 40));
  }
}

TEST_F(FileTest, WritesArriveWholeAndInOrder) {
  {
    File out = File::Open("D:\\out.txt", File::Mode::Write);
    for (int i = 0; i < 20000; ++i) out.WriteLine("line " + std::to_string(i));
    EXPECT_EQ(out.Length(), out.Position());
    out.Close();
  }
  File in = File::Open("d:\\OUT.TXT", File::Mode::Read);
  std::string line;
  int count = 0;
  bool inOrder = true;
  while (in.ReadLine(line)) inOrder = inOrder && line == "line " + std::to_string(count++);
  EXPECT_EQ(count, 20000);
  EXPECT_TRUE(inOrder);
}

TEST_F(FileTest, WriteTruncatesAndAppendAdds) {
  tree_.File("log.txt", "old content\r\n");
  File::Open("D:\\log.txt", File::Mode::Append).WriteLine("added");
  EXPECT_EQ(tree_.Read("log.txt"), "old content\r\nadded\r\n");
  File::Open("D:\\log.txt", File::Mode::Write).Write("new");
  EXPECT_EQ(tree_.Read("log.txt"), "new");
  File::Open("D:\\fresh.txt", File::Mode::Append).Write("made");
  EXPECT_EQ(tree_.Read("fresh.txt"), "made");
}

// Every mode opens an existing file in whatever letter case it is named,
// never a second file beside it; a new file gets the name as given.
TEST_F(FileTest, EveryModeFindsTheFileInAnyLetterCase) {
  tree_.File("Mixed.Txt", "abc");
  EXPECT_EQ(File::Open("D:\\MIXED.TXT", File::Mode::Read).ReadAll(), "abc");
  File::Open("d:\\mixed.txt", File::Mode::Append).Write("d");
  File rw = File::Open("D:\\mixed.TXT", File::Mode::ReadWrite);
  rw.Seek(0);
  rw.Write("A");
  rw.Close();
  EXPECT_EQ(tree_.Read("Mixed.Txt"), "Abcd");
  File update = File::Open("D:\\MIXED.Txt", File::Mode::Update);
  EXPECT_EQ(update.OpenMode(), File::Mode::Update);
  EXPECT_EQ(update.Read(2), "Ab");
  update.Write("C");
  EXPECT_EQ(update.Read(5), "d");
  EXPECT_TRUE(update.AtEnd());
  update.Write("e");  // the end it found moves with what it writes
  update.Seek(3);
  EXPECT_EQ(update.Read(5), "de");
  update.Seek(1);
  EXPECT_EQ(update.Read(1), "b");  // read again after the end was reached
  update.Close();
  EXPECT_EQ(tree_.Read("Mixed.Txt"), "AbCde");
  File::Open("D:\\MIXED.txt", File::Mode::Write).Write("new");
  EXPECT_EQ(tree_.Read("Mixed.Txt"), "new");
  File::Open("D:\\New.Name", File::Mode::Write).Write("x");
  EXPECT_EQ(tree_.Read("New.Name"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree_.Host("")),
                          std::filesystem::directory_iterator()),
            2);
}

// A file held open notices when another program deletes it.
TEST_F(FileTest, LengthIfNamedEndsWithTheLastName) {
  tree_.File("held.txt", "abc");
  File held = File::Open("D:\\held.txt", File::Mode::Append);
  held.Write("de");  // still buffered
  EXPECT_EQ(held.LengthIfNamed(), 5);
  std::filesystem::remove(tree_.Host("held.txt"));
  EXPECT_EQ(held.LengthIfNamed(), std::nullopt);
}

TEST_F(FileTest, ReadWriteAtPositions) {
  tree_.File("data.bin", "0123456789");
  File f = File::Open("D:\\data.bin", File::Mode::ReadWrite);
  EXPECT_EQ(f.Read(3), "012");
  f.Seek(5);
  f.Write("ab");
  EXPECT_EQ(f.Position(), 7);
  EXPECT_EQ(f.Read(10), "789");
  f.Seek(12);  // writing beyond the end fills the gap with zeros
  f.Write("z");
  EXPECT_EQ(f.Length(), 13);
  f.Seek(0);
  EXPECT_EQ(f.ReadAll(), std::string("01234ab789\0\0z", 13));
  f.Close();
  EXPECT_EQ(tree_.Read("data.bin"), std::string("01234ab789\0\0z", 13));

  File cut = File::Open("D:\\data.bin", File::Mode::ReadWrite);
  cut.Write("XY");  // still buffered when the file is cut
  cut.Truncate();
  EXPECT_EQ(cut.Length(), 2);
  EXPECT_EQ(cut.Read(5), "");
  cut.Close();
  EXPECT_EQ(tree_.Read("data.bin"), "XY");
}

TEST_F(FileTest, OpenFailuresCarryErrorNumbersAndDrive) {
  tree_.Dir("adir");
  struct Case {
    std::string path;
    File::Mode mode;
    int number;
  } cases[] = {
      {"D:\\missing.txt", File::Mode::Read, 53},
      {"D:\\nodir\\file.txt", File::Mode::Read, 76},
      {"D:\\nodir\\file.txt", File::Mode::Write, 76},
      {"D:\\adir", File::Mode::Read, 75},
      {"D:\\adir", File::Mode::Write, 75},
      {"D:\\adir", File::Mode::Append, 75},
      {"D:\\adir", File::Mode::ReadWrite, 75},
      {"D:\\nodir\\file.txt", File::Mode::Append, 76},
      {"D:\\nodir\\file.txt", File::Mode::ReadWrite, 76},
      {"D:\\missing.txt", File::Mode::Update, 53},
      {"D:\\adir", File::Mode::Update, 75},
      {"Q:\\file.txt", File::Mode::Read, 68},
  };
  for (const auto& c : cases) {
    device_.clear();
    EXPECT_EQ(OpenError(c.path, c.mode), c.number) << c.path;
    EXPECT_EQ(device_, c.path.substr(0, 2)) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("missing.txt")));  // never created
}

TEST_F(FileTest, ReadOnlyDirectoryRefusesNewFiles) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  tree_.Dir("ro");
  ::chmod(tree_.Host("ro").c_str(), 0555);
  EXPECT_EQ(OpenError("D:\\ro\\new.txt", File::Mode::Write), 70);
  ::chmod(tree_.Host("ro").c_str(), 0755);
}

TEST_F(FileTest, ExclusiveLockRefusesASecondHolder) {
  tree_.File("kv.log", "kept");
  File first = File::Open("D:\\kv.log", File::Mode::Append, true);
  try {
    File::Open("D:\\KV.LOG", File::Mode::Write, true);
    ADD_FAILURE() << "a held file was opened";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), 70);
  }
  EXPECT_EQ(tree_.Read("kv.log"), "kept");  // the refused open did not truncate it
  first.Close();
  EXPECT_NO_THROW(File::Open("D:\\kv.log", File::Mode::Append, true));
}

TEST_F(FileTest, NullDeviceSwallowsAndGivesNothing) {
  File::Open("D:\\any\\where\\NUL", File::Mode::Write).WriteLine("gone");
  File in = File::Open("nul", File::Mode::Read);
  std::string line;
  EXPECT_FALSE(in.ReadLine(line));
}

TEST_F(FileTest, WrongDirectionAndBadNamesAreRefused) {
  tree_.File("secret", "s");
  const std::string withNul("D:\\readme.txt\0/../secret", 24);
  try {
    File::Open(withNul, File::Mode::Read);
    ADD_FAILURE() << "a name with a NUL byte was opened";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), 64);
  }
  EXPECT_EQ(platform::ResolveExisting(withNul), std::nullopt);

  File out = File::Open("D:\\w.txt", File::Mode::Write);
  EXPECT_TRUE(out.AtEnd());
  std::string line;
  try {
    out.ReadLine(line);
    ADD_FAILURE() << "read from a file opened for writing";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), 54);
  }
  File in = File::Open("D:\\secret", File::Mode::Read);
  EXPECT_THROW(in.Write("x"), platform::RuntimeError);
  EXPECT_EQ(tree_.Read("secret"), "s");
}

TEST_F(FileTest, WholeFileHelpers) {
  platform::WriteFileAtomically("D:\\whole.cfg", "first");
  platform::WriteFileAtomically("D:\\WHOLE.CFG", "second\r\n");  // replaces the same file
  EXPECT_EQ(platform::ReadWholeFile("d:\\whole.cfg"), "second\r\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tree_.root())) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
  EXPECT_THROW(platform::WriteFileAtomically("D:\\nodir\\x", "y"), platform::RuntimeError);
  platform::WriteFileAtomically("D:\\NUL", "nothing");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A file opened by its name in a held directory is the file Open finds for
// the whole path: by the name alone when it is there exactly, else by the
// lookup Open makes (other letter case, the null device, a longer path).
TEST_F(FileTest, OpenInAHeldDirectoryFindsWhatOpenFinds) {
  tree_.File("in/12.msg", "twelve");
  tree_.File("in/Upper.MSG", "upper");
  tree_.File("in/sub/deep.msg", "deep");
  const platform::HeldDirectory in("D:\\IN");
  const struct {
    const char* name;
    const char* bytes;   // nullptr: nothing opens
    const char* host;    // the host path the file reports, under the tree
    int error;
  } cases[] = {
      {"12.msg", "twelve", "in/12.msg", 0},
      {"upper.msg", "upper", "in/Upper.MSG", 0},
      {"sub\\deep.msg", "deep", "in/sub/deep.msg", 0},
      {"nul", "", nullptr, 0},
      {"gone.msg", nullptr, nullptr, platform::err::kFileNotFound},
      {"sub", nullptr, nullptr, platform::err::kPathFileAccessError},
  };
  for (const auto& c : cases) {
    for (const File::Mode mode : {File::Mode::Read, File::Mode::Update}) {
      SCOPED_TRACE(std::string(c.name) + (mode == File::Mode::Read ? " read" : " update"));
      try {
        File file = File::OpenIn(in, c.name, mode);
        ASSERT_NE(c.bytes, nullptr);
        EXPECT_EQ(file.ReadAll(), c.bytes);
        if (c.host != nullptr) {
          EXPECT_EQ(file.HostPath(), tree_.Host(c.host));
        }
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(c.bytes, nullptr);
        EXPECT_EQ(e.number(), c.error);
      }
    }
  }
  // Written through the held directory, read through the path.
  File file = File::OpenIn(in, "12.msg", File::Mode::Update);
  file.Seek(3);
  file.Write("TY");
  file.Close();
  EXPECT_EQ(tree_.Read("in/12.msg"), "tweTYe");
  EXPECT_THROW(File::OpenIn(in, "new.msg", File::Mode::Write), platform::RuntimeError);
  EXPECT_THROW(platform::HeldDirectory("D:\\IN\\12.msg"), platform::RuntimeError);
}

// A mapped file shows its bytes; what is no regular file, or cannot be found,
// maps nothing. The mapping keeps the file it was made of when a new one is
// renamed over it.
TEST_F(FileTest, MappedFilesShowTheirBytes) {
  tree_.File("kept.idx", "kept bytes");
  tree_.File("empty.idx", "");
  tree_.Dir("adir");
  const std::optional<platform::MappedFile> kept = platform::MappedFile::Open("D:\\KEPT.IDX");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->Bytes(), "kept bytes");
  ASSERT_TRUE(platform::MappedFile::Open("D:\\empty.idx").has_value());
  EXPECT_TRUE(platform::MappedFile::Open("D:\\empty.idx")->Bytes().empty());
  for (const char* path : {"D:\\missing.idx", "D:\\adir", "Q:\\x.idx"}) {
    EXPECT_FALSE(platform::MappedFile::Open(path).has_value()) << path;
  }
  platform::WriteFileAtomically("D:\\kept.idx", "new bytes, longer");
  EXPECT_EQ(kept->Bytes(), "kept bytes");
  EXPECT_EQ(platform::MappedFile::Open("D:\\kept.idx")->Bytes(), "new bytes, longer");
}

// Files named by another program's host paths: read only when they are
// regular files, without waiting on a FIFO; a "\\" is a byte of the name.
TEST_F(FileTest, RegularHostFilesAreReadWithoutWaiting) {
  tree_.File("list.req", "one\r\ntwo\r\n");
  tree_.File("a\\..\\b.req", "literal");
  tree_.File("b.req", "the other");
  tree_.File("big.req", std::string(100000, 'b'));
  tree_.Dir("adir");
  ASSERT_EQ(::mkfifo(tree_.Host("fifo.req").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(tree_.Host("list.req").c_str(), tree_.Host("link.req").c_str()), 0);
  const struct {
    const char* name;
    std::size_t limit;
    std::optional<std::string> bytes;
  } cases[] = {
      {"list.req", 100, "one\r\ntwo\r\n"},
      {"list.req", 4, "one\r"},
      {"link.req", 100, "one\r\ntwo\r\n"},  // a link to a regular file is read
      {"a\\..\\b.req", 100, "literal"},
      {"big.req", 1 << 20, std::string(100000, 'b')},
      {"fifo.req", 100, std::nullopt},
      {"adir", 100, std::nullopt},
      {"missing.req", 100, std::nullopt},
      {"LIST.REQ", 100, std::nullopt},  // letter case counts on the host
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ReadRegularHostFile(tree_.Host(c.name), c.limit), c.bytes) << c.name;
  }
  EXPECT_EQ(platform::ReadRegularHostFile("/dev/zero", 10), std::nullopt);
}

// A file put in place at a host path replaces what the name held and never
// writes through it: a link's target, a FIFO and a hard link's other name
// keep what they were; a "\\" is a byte of the name.
TEST_F(FileTest, ReplacedHostFilesNeverWriteThroughTheName) {
  tree_.File("target.txt", "precious");
  tree_.File("hard.txt", "shared");
  ASSERT_EQ(::symlink(tree_.Host("target.txt").c_str(), tree_.Host("link.rsp").c_str()), 0);
  ASSERT_EQ(::mkfifo(tree_.Host("fifo.rsp").c_str(), 0600), 0);
  ASSERT_EQ(::link(tree_.Host("hard.txt").c_str(), tree_.Host("hard.rsp").c_str()), 0);
  for (const char* name : {"link.rsp", "fifo.rsp", "hard.rsp", "new.rsp", "x\\..\\..\\up.rsp"}) {
    platform::ReplaceHostFile(tree_.Host(name), std::string("+list of ") + name);
    struct stat st {};
    ASSERT_EQ(::lstat(tree_.Host(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_nlink, 1u) << name;
    EXPECT_EQ(tree_.Read(name), std::string("+list of ") + name);
  }
  EXPECT_EQ(tree_.Read("target.txt"), "precious");
  EXPECT_EQ(tree_.Read("hard.txt"), "shared");
  EXPECT_FALSE(fs::exists(tree_.root().parent_path() / "up.rsp"));
  // Nothing of the writing is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tree_.root())) ++entries;
  EXPECT_EQ(entries, 7u);
  EXPECT_THROW(platform::ReplaceHostFile(tree_.Host("missing/dir.rsp"), "x"),
               platform::RuntimeError);
}

// A host path of another program, made absolute against the host's own
// current directory of the process, byte for byte.
TEST_F(FileTest, AbsoluteHostPathsKeepEveryByte) {
  fs::current_path(tree_.root());
  platform::ChangeDrive("D:\\");  // the layer's own current directory is not the host's
  EXPECT_EQ(platform::AbsoluteHostPath("a\\..\\b.req"), tree_.Host("a\\..\\b.req"));
  EXPECT_EQ(platform::AbsoluteHostPath("In/X.req"), tree_.Host("In/X.req"));
  EXPECT_EQ(platform::AbsoluteHostPath("/srv/a\\b"), "/srv/a\\b");
  EXPECT_EQ(platform::AbsoluteHostPath(""), "");
}

}  // namespace
