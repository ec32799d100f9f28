// kelvor: the netmail file and FAQ server.
#include <string>

#include "common/text_language.h"
#include "platform/console/console.h"
#include "platform/text/codepage.h"
#include "server/freq/freq_run.h"
#include "server/startup/option_check.h"
#include "server/startup/server_run.h"

int main(int argc, char** argv) {
  // The language of every text: KELVOR_LANG, else the home's language.cfg,
  // else Russian.
  common::UseLanguage(common::StartLanguage());
  const server::Arguments args(argv + 1, argv + argc);
  if (const auto error = server::UsageError(args)) {
    platform::PrintErrorLine(*error);
    return server::kExitUsage;
  }
  // A mailer's file request: "kelvor --srif FILE" from binkd's exec line.
  // The file name is a host path, taken as it is.
  if (server::IsFileRequest(args)) {
    return server::RunFileRequest(args[1], platform::Console::Standard());
  }
  std::string commandLine;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += args[i];
  }
  return server::RunServer(platform::Utf8ToCp866(commandLine), platform::Console::Standard());
}
