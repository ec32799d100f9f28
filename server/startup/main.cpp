// kelvor: the netmail file and FAQ server.
#include <string>

#include "platform/codepage.h"
#include "platform/console.h"
#include "server/startup/server_run.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return server::RunServer(platform::Utf8ToCp866(commandLine), platform::Console::Standard());
}
