#include "server/context/output.h"

#include <string>

#include "common/date_time_format.h"
#include "platform/text/codepage.h"
#include "server/texts/texts.h"

namespace server {

namespace {

// The channel that takes log lines: the log, or the debug channel while no
// log exists. Null when neither is open (between the end of the
// configuration reading and the opening of the log).
Channel* LogTarget(RunState& run) {
  if (run.nf2.IsOpen()) return &run.nf2;
  if (run.nf1.IsOpen()) return &run.nf1;
  return nullptr;
}

}  // namespace

void Output::Show(std::string_view text) {
  console_.PrintOutside(text);
  console_.PrintLine();
}

void Output::ShowAndLog(std::string_view text) {
  RegionGuard region(run_, 2100);
  Show(text);
  line_.assign(common::NowTimeText());
  line_ += ' ';
  platform::AppendEscaped(line_, text);
  if (run_.nf2.IsOpen()) {
    run_.nf2.WriteLine(line_);
  } else if (run_.nf1.IsOpen()) {
    run_.nf1.WriteLine(Texts().noLogAccess);
    run_.nf1.WriteLine(line_);
  }
}

void Output::ShowAndDebug(std::string_view text) {
  RegionGuard region(run_, 2100);
  Show(text);
  if (run_.nf1.IsOpen()) run_.nf1.WriteLine(text);
}

void Output::HoldLines() {
  run_.nf1.Hold();
  run_.nf2.Hold();
}

void Output::Flush() {
  run_.nf1.Flush();
  run_.nf2.Flush();
}

void Output::LogDirect(std::string_view text) {
  std::string line = common::NowTimeText();
  line += text;
  LogRaw(line);
}

void Output::LogRaw(std::string_view text) {
  Channel* target = LogTarget(run_);
  if (target == nullptr) return;
  if (!platform::HasControlBytes(text)) {
    target->WriteLine(text);
    return;
  }
  std::string escaped;
  platform::AppendEscaped(escaped, text);
  target->WriteLine(escaped);
}

}  // namespace server
