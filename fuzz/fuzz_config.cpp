// The server's configuration reader on any file content: every outcome is a
// setting, a report or a defined end of the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/files/runtime_error.h"
#include "server/config/config_reader.h"
#include "server/context/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteWorkFile("kelvor.cfg",
                      std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::ServerRun s;
  try {
    server::ReadConfig("kelvor.cfg", s.run, s.settings, s.out);
  } catch (const server::ProgramEnd& end) {
    const int code = end.exitCode();
    if (code != 0 && code != 4) std::abort();
  } catch (const platform::RuntimeError&) {
    // Reaches the error trap in the server: a defined end with code 5.
  }
  if (s.settings.KvName.size() > 10 || s.settings.FilePath.size() > 1000 ||
      s.settings.TopicPath.size() > 1000) {
    std::abort();
  }
  return 0;
}
