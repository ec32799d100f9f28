#include "setup/screen/terminal_backend.h"

#include "platform/files/runtime_error.h"

namespace setup {

namespace {

// Polling of the yes/no box waits this long for a key before it looks again,
// so the loop does not keep a processor busy.
constexpr int kPollMilliseconds = 50;

void CopyCells(const ScreenImage& from, platform::TerminalImage& to) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    to[i] = platform::TerminalCell{from[i].character, from[i].attribute};
  }
}

}  // namespace

TerminalBackend::TerminalBackend(bool screenMode) { terminal_.Start(screenMode); }

TerminalBackend::~TerminalBackend() { terminal_.Stop(); }

void TerminalBackend::Finish() {
  if (finished_) return;
  finished_ = true;
  terminal_.Stop();
  platform::PrintScreenText(frame_.cells);
}

void TerminalBackend::Show(const ScreenView& view) {
  CopyCells(view.cells, frame_.cells);
  frame_.cursorRow = view.cursorRow;
  frame_.cursorColumn = view.cursorColumn;
  frame_.cursorVisible = view.cursorVisible;
  frame_.brownShownWhite = view.brownShownWhite;
  terminal_.Show(frame_);
}

std::string TerminalBackend::ReadKey(bool wait) {
  try {
    return terminal_.ReadKey(wait ? -1 : kPollMilliseconds);
  } catch (const platform::RuntimeError& error) {
    if (error.number() == platform::err::kInputPastEnd && !terminal_.IsInteractive()) {
      inputEndedWithoutTerminal_ = true;
    }
    throw;
  }
}

void TerminalBackend::DiscardPendingKey() { terminal_.DiscardTypedKeys(); }

void TerminalBackend::Pause(int ticks) {
  terminal_.Pause(static_cast<int>(ticks * 1000 / 18.2 + 0.5));
}

void TerminalBackend::PauseForKey(int ticks) {
  terminal_.PauseForKey(static_cast<int>(ticks * 1000 / 18.2 + 0.5));
}

void TerminalBackend::EnterShellMode() {
  terminal_.Suspend();
  // The shell continues below what the screen shows, from the cursor's row.
  if (terminal_.IsInteractive()) platform::PrintScreenText(frame_.cells, frame_.cursorRow - 1);
}

void TerminalBackend::LeaveShellMode() { terminal_.Resume(); }

}  // namespace setup
