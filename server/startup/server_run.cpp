#include "server/startup/server_run.h"

#include <string>

#include "common/date_time_format.h"
#include "common/number_format.h"
#include "common/text.h"
#include "platform/files/dos_path.h"
#include "platform/system/system_info.h"
#include "server/config/config_reader.h"
#include "server/config/config_texts.h"
#include "server/config/directory_lists.h"
#include "server/config/freq_config.h"
#include "server/config/home_config.h"
#include "server/config/configured_files.h"
#include "server/netmail/netmail.h"
#include "server/startup/banner.h"
#include "server/startup/command_line.h"
#include "server/startup/environment_report.h"
#include "server/context/error_trap.h"
#include "server/startup/home_lock.h"
#include "server/startup/log_file.h"
#include "server/context/path_checks.h"
#include "server/context/program_end.h"
#include "server/startup/scan_driver.h"
#include "server/startup/screen_layout.h"
#include "server/texts/texts.h"
#include "server/startup/work_mode.h"

namespace server {

namespace {

constexpr int kDebugChannel = 1;
constexpr int kLogChannel = 2;

void OpenLogChannel(RunState& run, Settings& settings, Output& out) {
  RegionGuard region(run, 20);
  if (settings.CreateLog) {
    run.startTime = OpenLog(settings.LogName, run, settings, out);
  } else {
    run.nf2.Open(kLogChannel, "nul", platform::File::Mode::Append);
    run.startTime = common::NowTimeText();
  }
}

void ReadDirectoryList(RunState& run, Settings& settings, Output& out) {
  if (!settings.IncludeFilePath.empty()) {
    RegionGuard region(run, 2800);
    HandleIncludeFilePath(run, settings, out);
  }
  if (settings.LogLevel == 3) {
    out.ShowAndLog(Texts().filePathCount +
                   common::NumberText(static_cast<long long>(settings.FilePath.size())));
  }
}

void Run(const CommandLine& command, RunState& run, Settings& settings, Output& out) {
  platform::Console& console = out.console();
  // Steps 1 to 4: error tables, trap, debug channel, tables.
  run.region = 10;
  run.nf1.Open(kDebugChannel, "nul", platform::File::Mode::Write);
  run.current = 1;
  run.workmode = "   ";

  if (command.help) {
    ShowHelp(console);
    throw ProgramEnd(0);
  }
  // The Linux conventions: the same help text, or the version line, and
  // nothing else; the screen is not cleared for them.
  if (command.usage) {
    ShowHelp(console, false);
    throw ProgramEnd(0);
  }
  if (command.version) {
    console.PrintLine(BannerTitle());
    throw ProgramEnd(0);
  }
  if (!command.configName.empty()) run.configName = command.configName;
  if (command.screenMode) {
    if (!IsValidScreenMode(*command.screenMode)) {
      out.Show(Texts().badScreenMode);
      throw ProgramEnd(5);
    }
    run.screenMode = *command.screenMode;
  }
  console.Clear();
  run.memcheck = true;
  run.show = true;

  {
    RegionGuard region(run, 1800);
    run.beginpath = platform::CurrentDirectory();
    run.PathMain = HomeDirectory();
  }
  run.drvmain = run.PathMain.substr(0, 2);
  EnterDirectory(run.PathMain);

  run.memcheck = !command.noCheck;
  run.show = !command.noShowAll;

  {
    RegionGuard region(run, 20);
    ShowBanner(console);
    if (run.memcheck) {
      RegionGuard hardware(run, 80);
      ShowEnvironment(console);
    }
  }

  {
    RegionGuard region(run, 900);
    ReadConfig(run.configName, run, settings, out);
  }
  CompleteFileNames(run, settings);
  // Held until the program ends, the scan included.
  const platform::DirectoryLock homeLock = LockHome(run, out);
  OpenLogChannel(run, settings, out);
  {
    RegionGuard region(run, 50);
    LayOutScreen(console, run.memcheck, run.screenMode);
    run.windowOpen = true;
  }
  ReadDirectoryList(run, settings, out);
  CompleteDirectories(run, settings);

  run.region = 30;
  CheckHome(run, out);
  CheckNetmailDirectories(settings, out);
  EnterDirectory(run.PathMain);

  DecideFileSide(run, settings, out);
  TrimPathTables(settings.FilePath, static_cast<std::size_t>(run.current - 1));
  DecideFaqSide(run, settings, out);
  TrimPathTables(settings.TopicPath, static_cast<std::size_t>(run.current - 1));

  // Magic names and passwords of freq.cfg, when there is one, read from
  // the home as a request run reads them (the checks above left the last
  // area current). An AreaPassword line that names no area leaves the area
  // it was meant for unknown: no file is served until it is mended.
  EnterDirectory(run.PathMain);
  const FreqConfig freq = ReadFreqSettings(run, settings, out);
  if (freq.unknownAreas > 0 && run.workmode != "faq") {
    out.ShowAndLog(config_texts::Get().freqUnknownAreaStop);
    EndAbnormally(run, out);
  }
  run.current = 1;
  Netmail netmail(run, settings, out, &freq);
  ScanNetmail(run, settings, out, netmail);
}

}  // namespace

int RunServer(std::string_view commandLine, platform::Console& console) {
  RunState run;
  Settings settings;
  Output out(console, run);
  const int code = RunTrapped(run, settings, out, [&] {
    const CommandLine command = ParseCommandLine(commandLine);
    Run(command, run, settings, out);
  });
  if (run.windowOpen && console.IsTerminal()) {
    // The terminal is handed back whole, the cursor staying where it is.
    const int row = console.Row();
    console.SetScrollWindow(1, 25);
    console.Locate(row, 1);
  }
  console.Flush();
  return code;
}

}  // namespace server
