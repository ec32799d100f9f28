// The pending-key test and the pauses, on the terminal of standard input.
#include "platform/console/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/system/process.h"

namespace platform {

namespace {

// Raw, non-echoing input for the duration of one poll; the previous
// settings come back when it goes out of scope.
class RawInput {
 public:
  RawInput() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawInput() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// Waits up to `milliseconds` for input; when a key came, consumes it with
// the rest of its sequence (arrow keys arrive as several bytes).
bool WaitAndConsumeKey(int milliseconds) {
  RawInput raw;
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&pfd, 1, milliseconds) <= 0 || (pfd.revents & POLLIN) == 0) return false;
  char buffer[64];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  return n > 0;
}

}  // namespace

bool KeyPending() {
  if (!StdinIsTerminal()) return false;
  return WaitAndConsumeKey(0);
}

void PauseForKey(double seconds) {
  if (!StdinIsTerminal() || seconds <= 0) return;
  WaitAndConsumeKey(static_cast<int>(seconds * 1000.0));
}

}  // namespace platform
