#pragma once
// The server's two output routines. Texts are code page 866.
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "server/context/run_state.h"

namespace server {

class Output {
 public:
  Output(platform::Console& console, RunState& run) : console_(console), run_(run) {}

  // Screen line, then the progress line (time + " " + text) on the log
  // channel; before the log exists the line goes to the debug channel after
  // "Нет доступа к лог-файлу - возможно ошибка на стадии отладки". Every
  // line of the log is one line a terminal can show safely: the text's
  // control bytes are written as "\x1b" and the like (platform::AppendEscaped;
  // the screen shows them as "?").
  void ShowAndLog(std::string_view text);
  // Screen line, then the text unchanged on the debug channel.
  void ShowAndDebug(std::string_view text);
  // A direct log line: time of day immediately followed by the text (log only).
  void LogDirect(std::string_view text);
  // A line on the log channel as it stands (no time, control bytes escaped),
  // log only.
  void LogRaw(std::string_view text);
  // Screen only.
  void Show(std::string_view text);
  // The log and debug channels hold their lines until Flush: the lines of
  // a group of answered requests go to the disk together, just before the
  // group is committed.
  void HoldLines();
  void Flush();

  platform::Console& console() { return console_; }
  RunState& run() { return run_; }

 private:
  platform::Console& console_;
  RunState& run_;
  std::string line_;  // the log line being put together, kept for its room
};

}  // namespace server
