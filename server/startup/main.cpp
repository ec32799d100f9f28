// kelvor: the netmail file and FAQ server.
#include <string>
#include <string_view>

#include "platform/text/codepage.h"
#include "platform/console/console.h"
#include "server/freq/freq_run.h"
#include "server/startup/server_run.h"

int main(int argc, char** argv) {
  // A mailer's file request: "kelvor --srif FILE" from binkd's exec line.
  // The file name is a host path, taken as it is.
  if (argc == 3 && std::string_view(argv[1]) == "--srif") {
    return server::RunFileRequest(argv[2], platform::Console::Standard());
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return server::RunServer(platform::Utf8ToCp866(commandLine), platform::Console::Standard());
}
