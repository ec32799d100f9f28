#pragma once
// Stable storage: what must survive a power cut is written out to the disk
// before the program goes on. A write that has only reached the kernel's
// cache survives the program being killed, not the machine stopping.
#include <string>
#include <vector>

namespace platform {

// Writes out everything cached for the file systems that hold `paths` (DOS
// or native paths of existing files or directories), one sync per file
// system however many paths it holds. Throws RuntimeError when the disk
// reports a failure (the data may then be lost).
void SyncFileSystems(const std::vector<std::string>& paths);

}  // namespace platform
