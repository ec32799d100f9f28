// A mailer file request run (kelvor --srif FILE).
#include "server/freq/freq_run.h"

#include <string>

#include "common/date_time_format.h"
#include "common/number_format.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "platform/files/file.h"
#include "platform/files/runtime_error.h"
#include "server/config/config_reader.h"
#include "server/config/config_texts.h"
#include "server/config/directory_lists.h"
#include "server/config/freq_config.h"
#include "server/config/home_config.h"
#include "server/config/configured_files.h"
#include "server/areas/directory_index.h"
#include "server/freq/freq_answer.h"
#include "server/freq/freq_effects.h"
#include "server/freq/freq_report.h"
#include "server/texts/freq_texts.h"
#include "server/areas/index_file.h"
#include "server/freq/request_list.h"
#include "server/freq/srif.h"
#include "server/reply_text/template_cache.h"
#include "server/context/error_trap.h"
#include "server/context/path_checks.h"
#include "server/context/program_end.h"
#include "server/texts/texts.h"

namespace server {

namespace {

constexpr int kDebugChannel = 1;
constexpr int kLogChannel = 2;

// At most `limit` bytes of the regular file at the DOS or native `path`;
// nullopt when there is none or it cannot be read (never waits on a FIFO).
std::optional<std::string> ReadBounded(const std::string& path, std::size_t limit) {
  try {
    return platform::ReadRegularHostFile(platform::HostPath(path), limit);
  } catch (const platform::RuntimeError&) {
    return std::nullopt;
  }
}

// The log: its lines are held and appended as one block at the end, on the
// log file opened just for that, without its lock (the scan holds it) and
// without rotating it (the scan does that). A log that cannot be opened ends
// the run as it ends a scan.
void OpenRequestLog(RunState& run, const Settings& settings, Output& out) {
  if (!settings.CreateLog) {
    run.nf2.Open(kLogChannel, "nul", platform::File::Mode::Append);
    return;
  }
  try {
    platform::File::Open(settings.LogName, platform::File::Mode::Append).Close();
  } catch (const platform::RuntimeError&) {
    out.Show(Texts().logOpenFailed);
    throw ProgramEnd(0);
  }
  run.nf2.OpenAppendOnFlush(kLogChannel, settings.LogName);
}

const std::string& SrifFaultText(SrifFault fault) {
  const texts::FreqTextTable& t = texts::FreqTexts();
  switch (fault) {
    case SrifFault::NoAka:
      return t.srifNoAka;
    case SrifFault::NoRequestList:
      return t.srifNoRequest;
    case SrifFault::NoResponseList:
      return t.srifNoResponse;
    case SrifFault::SameLists:
    case SrifFault::None:
      break;
  }
  return t.srifSameLists;
}

// A refused request: the reason in the log, an empty response list when the
// SRIF names one (the mailer then sends nothing and says so), exit code 3
// (or `code`).
[[noreturn]] void RefuseRequest(const std::string& reason, const Srif& srif, FreqEffects& effects,
                                Output& out, int code = kExitBadSrif) {
  out.ShowAndLog(reason);
  if (!srif.responseList.empty() && srif.responseList != srif.requestList) {
    effects.WriteResponseList(srif.responseList, {});
    effects.Commit();
  }
  out.LogRaw(common::TodayText() + "/" + common::NowTimeText() + Texts().endAbnormal);
  throw ProgramEnd(code);
}

void SendReport(const FreqAnswer& answer, const Srif& srif, const Settings& settings,
                const FreqConfig& freq, const RunState& run, FreqEffects& effects, Output& out) {
  const texts::FreqTextTable& t = texts::FreqTexts();
  const std::string templatePath = HomeFile(run.PathMain, freq.reportTemplate);
  const std::optional<std::string> bytes = ReadBounded(templatePath, 1 << 20);
  if (!bytes) {
    out.ShowAndLog(t.noReportTemplate + templatePath);
    return;
  }
  const std::optional<FtnAddress> caller = ReportAddress(srif, settings);
  if (!caller) {
    out.ShowAndLog(t.reportNowhere);
    return;
  }
  const std::string name = CallerName(srif.sysop);
  std::optional<ReplyEnvelope> envelope = ReportEnvelope(*caller, name, settings);
  if (!envelope) {
    out.ShowAndLog(t.noReportAddress);
    return;
  }
  effects.PublishReport(
      {std::move(*envelope), ReportSubject(), ReportText(*bytes, answer, name, *caller, settings)});
}

void Answer(std::string_view srifPath, RunState& run, Settings& settings, Output& out) {
  const texts::FreqTextTable& t = texts::FreqTexts();
  run.region = 10;
  run.nf1.Open(kDebugChannel, "nul", platform::File::Mode::Write);
  run.current = 1;
  // The mailer's paths are host paths of its host, taken byte for byte (a
  // "\" is part of a name there); relative ones are its own directory's,
  // which the run's is until it enters the home. Its files are read only
  // when they are regular files, without waiting on a FIFO.
  const std::string srifFile = platform::AbsoluteHostPath(srifPath);
  const std::optional<std::string> srifBytes =
      platform::ReadRegularHostFile(srifFile, kMaxSrifBytes);
  Srif srif = srifBytes ? ParseSrif(*srifBytes) : Srif{};
  for (std::string* path : {&srif.requestList, &srif.responseList}) {
    if (!path->empty()) *path = platform::AbsoluteHostPath(*path);
  }
  {
    RegionGuard region(run, 1800);
    run.beginpath = platform::CurrentDirectory();
    run.PathMain = HomeDirectory();
  }
  run.drvmain = run.PathMain.substr(0, 2);
  EnterDirectory(run.PathMain);
  {
    RegionGuard region(run, 900);
    ReadConfig(run.configName, run, settings, out);
  }
  CompleteFileNames(run, settings);
  OpenRequestLog(run, settings, out);
  // A block of the log like every run's: the head line first (the scan's
  // rotation tells a log of its own by it).
  out.LogRaw(std::string(79, '='));
  out.LogRaw(common::TodayText() + "/" + common::NowTimeText() + t.startLine);
  out.ShowAndLog(t.srifFile + std::string(srifPath));

  if (!settings.IncludeFilePath.empty()) {
    RegionGuard region(run, 2800);
    HandleIncludeFilePath(run, settings, out);
  }
  CompleteDirectories(run, settings);
  std::unique_ptr<FreqEffects> effects = MakeFreqEffects(run.PathMain, settings, out);
  if (!srifBytes) RefuseRequest(t.srifUnreadable + std::string(srifPath), srif, *effects, out);
  if (const SrifFault fault = CheckSrif(srif); fault != SrifFault::None) {
    RefuseRequest(SrifFaultText(fault), srif, *effects, out);
  }
  std::string akas;
  for (const FtnAddress& aka : srif.akas) akas += (akas.empty() ? "" : " ") + aka.Text();
  out.ShowAndLog(t.caller + CallerName(srif.sysop) + " (" + akas + ")" +
                 (srif.protectedSession ? t.protectedSession : t.openSession));
  if (srif.badAkas > 0) out.ShowAndLog(t.srifBadAkas + std::to_string(srif.badAkas));
  const std::optional<std::string> listBytes =
      platform::ReadRegularHostFile(srif.requestList, kMaxRequestListBytes);
  if (!listBytes) RefuseRequest(t.requestUnreadable + srif.requestList, srif, *effects, out);

  const FreqConfig freq = ReadFreqSettings(run, settings, out);
  const bool serveFiles = settings.ServerMode != 1;
  if (!serveFiles) out.ShowAndLog(t.faqOnly);
  // An AreaPassword line that names no area: the area it was meant for is
  // not known, so nothing is served until the line is mended.
  if (serveFiles && freq.unknownAreas > 0) {
    RefuseRequest(config_texts::Get().freqUnknownAreaStop, srif, *effects, out, kExitFreqConfig);
  }

  const std::string listingCache = HomeFile(run.PathMain, kListingCacheName);
  DirectoryIndex index(settings, listingCache, HomeFile(run.PathMain, kNameTableName));
  const FreqContext context{settings, freq, index, run.PathMain, listingCache, serveFiles, out};
  const FreqAnswer answer = AnswerFileRequest(context, srif, ParseRequestList(*listBytes), *effects);
  if (!answer.refused) {
    out.ShowAndLog(t.total + common::NumberText(static_cast<long long>(answer.files)) +
                   t.filesWord + common::NumberText(static_cast<long long>(answer.bytes)) +
                   t.bytesWord);
    if (freq.report) SendReport(answer, srif, settings, freq, run, *effects, out);
  }
  const FreqCommitted committed = effects->Commit();
  if (!committed.reportPath.empty()) out.ShowAndLog(t.reportSent + committed.reportPath);
  EnterDirectory(run.beginpath);
  out.LogRaw(common::TodayText() + "/" + common::NowTimeText() + Texts().endNormal);
  throw ProgramEnd(0);
}

}  // namespace

int RunFileRequest(std::string_view srifPath, platform::Console& console) {
  RunState run;
  Settings settings;
  Output out(console, run);
  int code = RunTrapped(run, settings, out, [&] { Answer(srifPath, run, settings, out); });
  try {
    run.nf2.Close();  // the run's block of the log, in one write
  } catch (const platform::RuntimeError&) {
    if (code == 0) code = 5;
  }
  console.Flush();
  return code;
}

}  // namespace server
