#include "server/startup/log_file.h"

#include <utility>

#include "common/date_time_format.h"
#include "platform/text/codepage.h"
#include "platform/files/directory_search.h"
#include "platform/files/file.h"
#include "platform/console/keyboard.h"
#include "platform/files/runtime_error.h"
#include "server/startup/environment_report.h"
#include "server/context/log_open_failure.h"
#include "server/context/netmail_path.h"
#include "server/config/config_reader.h"
#include "server/context/path_checks.h"
#include "server/context/program_end.h"
#include "server/texts/texts.h"

namespace server {

namespace {

constexpr int kLogChannel = 2;

void OpenOrEnd(const std::string& logName, Channel& channel, Output& out) {
  try {
    channel.Open(kLogChannel, logName, platform::File::Mode::Append, true);
  } catch (const platform::RuntimeError& error) {
    out.Show(Texts().logOpenFailed);
    out.Show(LogOpenFailureLine(error, logName));
    throw ProgramEnd(0);
  }
}

// The head line every run writes first, so every log of ours starts with it.
std::string HeadLine() { return std::string(79, '='); }

// Whether `name` holds a log of ours: empty, or starting with the head line.
// Anything else (kelconf's configuration backup kelvor.bak, say) is not
// ours to delete.
bool IsOwnLog(const std::string& name) {
  platform::File file = platform::File::Open(name, platform::File::Mode::Read);
  const std::string head = HeadLine() + "\r\n";
  const std::string start = file.Read(head.size());
  return start.empty() || start == head;
}

void Rotate(const std::string& logName, RunState& run, Output& out) {
  const StartupTexts& t = Texts();
  out.ShowAndLog(t.logTooBig);
  const std::string backup = BackupName(logName);
  const bool backupExists = FileExists(backup);
  if (backupExists && !IsOwnLog(backup)) {
    out.ShowAndLog(t.logBackupNotOursHead + backup + t.logBackupNotOursTail);
    out.ShowAndLog(t.logNotRotated);
    return;
  }
  if (backupExists) {
    out.ShowAndLog(t.logOldBackupFound + backup);
    platform::DeleteFile(backup);
    out.ShowAndLog("- " + backup + t.logOldBackupDeleted);
  }
  out.ShowAndLog(t.logWillBeRenamed + backup);
  out.ShowAndLog(t.logNewStarted);
  platform::PauseForKey(1.0);
  // The old file is renamed while its lock is still held, so no other copy
  // of the server can slip in between; then the new log is opened and the
  // old one let go.
  platform::RenameFile(logName, backup);
  Channel fresh;
  OpenOrEnd(logName, fresh, out);
  std::swap(run.nf2, fresh);
  fresh.Close();
}

}  // namespace

std::string BackupName(std::string_view logName) {
  const auto lastSeparator = logName.find_last_of("\\/:");
  const auto nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const auto dot = logName.find('.', nameStart);
  std::string backup(logName.substr(0, dot));
  backup += ".bak";
  return backup;
}

std::string OpenLog(const std::string& logName, RunState& run, const Settings& settings,
                    Output& out) {
  RegionGuard region(run, 1500);
  const StartupTexts& t = Texts();
  OpenOrEnd(logName, run.nf2, out);
  if (run.nf2.Length() > settings.MaxLogSize) Rotate(logName, run, out);

  out.LogRaw(HeadLine());
  const std::string startTime = common::NowTimeText();
  out.LogRaw(common::TodayText() + "/" + startTime + t.logStartLine);
  for (const std::string& line : EnvironmentLogLines()) out.LogDirect(line);
  if (!run.memcheck) out.LogDirect(t.logNoCheck);
  if (!run.show) out.LogDirect(t.logNoShowAll);
  out.LogDirect(t.logSettingsRead);
  if (settings.Debug == 2) out.LogDirect(t.logDebugOn);
  out.LogDirect(t.logCheckStart);
  return startTime;
}

void LogMissingConfiguration(const RunState& run, const std::string& configName) {
  const std::string logName = JoinPath(run.PathMain, "kv.log");
  if (!FileExists(logName)) return;
  const StartupTexts& t = Texts();
  const std::string now = common::NowTimeText();
  std::string block = HeadLine() + "\r\n" + common::TodayText() + "/" + now + t.logStartLine + "\r\n";
  for (const std::string& line : ConfigNotFoundLines(configName)) {
    block += now + " ";
    platform::AppendEscaped(block, line);  // a path holds what the host gave it
    block += "\r\n";
  }
  block += common::TodayText() + "/" + now + t.endAbnormal + "\r\n";
  try {
    platform::AppendWhole(logName, block);
  } catch (const platform::RuntimeError&) {
    // the screen has said it
  }
}

}  // namespace server
