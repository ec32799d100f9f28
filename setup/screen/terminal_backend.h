#pragma once
// The real back end of the screen: the terminal of the platform layer
// (ncurses on an interactive terminal, plain standard input otherwise).
#include "platform/console/terminal.h"
#include "setup/screen/screen.h"

namespace setup {

class TerminalBackend : public ScreenBackend {
 public:
  // `screenMode` false: nothing is drawn until Finish prints the screen.
  explicit TerminalBackend(bool screenMode = true);
  ~TerminalBackend() override;

  // Leaves screen mode and writes what the screen shows as plain lines, so
  // that the last words of the program stay readable on the terminal.
  void Finish();

  void Show(const ScreenView& view) override;
  std::string ReadKey(bool wait) override;
  void DiscardPendingKey() override;
  void Pause(int ticks) override;
  void PauseForKey(int ticks) override;
  void EnterShellMode() override;
  void LeaveShellMode() override;

 private:
  platform::Terminal terminal_;
  platform::TerminalFrame frame_;
  bool finished_ = false;
};

}  // namespace setup
