/*
 * Checks the keyboard functions with standard input swapped for /dev/null and then for the slave
 * side of a pseudo-terminal, with StdinSwap putting the real descriptor back when each block ends.
 * Keys are typed by writing into the master side; the checks cover that KeyPending reports a
 * multi-byte key once, that PauseForKey returns on a key already waiting, and that the slave's
 * local modes and VMIN match the values from before.
 */
#include "platform/console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "platform/system/process.h"

namespace {

// Standard input replaced, for one test, by `fd`.
class StdinSwap {
 public:
  explicit StdinSwap(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
  ~StdinSwap() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  // Copying is deleted so that two objects never restore and close the same saved descriptor.
  StdinSwap(const StdinSwap&) = delete;
  StdinSwap& operator=(const StdinSwap&) = delete;

 private:
  int saved_;
};

TEST(KeyboardTest, NoTerminalNoKeys) {
  const int null = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  {
    StdinSwap swap(null);
    EXPECT_FALSE(platform::StdinIsTerminal());
    EXPECT_FALSE(platform::KeyPending());
    platform::PauseForKey(30.0);  // returns at once: nobody is there to read
  }
  ::close(null);
}

TEST(KeyboardTest, KeyOnATerminalIsSeenOnceAndTheModeRestored) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  // Hosts without pseudo-terminals skip this rather than fail.
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminals here";
  }
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  {
    StdinSwap swap(slave);
    EXPECT_TRUE(platform::StdinIsTerminal());
    EXPECT_FALSE(platform::KeyPending());
    ASSERT_EQ(::write(master, "\x1b[A", 3), 3);  // an arrow key: one key, three bytes
    ::tcdrain(master);
    EXPECT_TRUE(platform::KeyPending());
    // The three bytes count as one key, so once the first call has seen them nothing is left.
    EXPECT_FALSE(platform::KeyPending());
    ASSERT_EQ(::write(master, "k", 1), 1);
    platform::PauseForKey(30.0);  // ended by the key already waiting
    EXPECT_FALSE(platform::KeyPending());
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  // Read after the swap block has ended, so the terminal mode must already be back.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  ::close(slave);
  ::close(master);
}

}  // namespace
