#pragma once
// Looking a requested name up in the topic and file directories.
#include <string>
#include <string_view>

#include "server/config/settings.h"
#include "server/netmail/directory_index.h"
#include "server/startup/run_state.h"

namespace server {

// Topic directories first, then file directories: sets run.current to the
// entry where the name was found (1 when not found) and returns the kind.
RequestKind FindRequest(std::string_view word, const Settings& settings, RunState& run,
                        DirectoryIndex& index);

// The DOS path of the found item: directory of entry run.current of the topic
// or file table, "\", the word.
std::string FoundPath(RequestKind kind, std::string_view word, const Settings& settings,
                      const RunState& run);

// The host path of an existing file as it is on disk, letter case resolved
// (what the subject of a file attach names).
std::string HostPathOnDisk(const std::string& dosPath);

}  // namespace server
