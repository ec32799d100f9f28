#include "server/startup/home_lock.h"

#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"
#include "server/context/program_end.h"
#include "server/texts/hint_texts.h"
#include "server/texts/texts.h"

namespace server {

platform::DirectoryLock LockHome(RunState& run, Output& out) {
  RegionGuard region(run, 20);
  std::optional<platform::DirectoryLock> lock;
  try {
    lock = platform::DirectoryLock::TryTake(run.PathMain);
  } catch (const platform::RuntimeError&) {
    out.Show(Texts().logOpenFailed);
    throw ProgramEnd(0);
  }
  if (!lock) {  // another copy of the server holds the home
    out.Show(Texts().logOpenFailed);
    out.Show(texts::HintTexts().homeServed + platform::HostPath(run.PathMain));
    throw ProgramEnd(0);
  }
  return std::move(*lock);
}

}  // namespace server
