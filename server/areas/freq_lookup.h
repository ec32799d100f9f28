#pragma once
// What freq.cfg adds to the lookup of a requested name, for netmail and
// mailer requests alike: magic names, which stand for files anywhere the
// sysop says, and passwords per name and per file area.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/config/freq_config.h"
#include "server/context/output.h"
#include "server/context/settings.h"
#include "server/areas/file_search.h"

namespace server {

// The files `magic` stands for, one per path: the regular file the path
// names, or, for a path whose last part holds "*" or "?", the newest regular
// file that matches it (the latest of a series, such as a nodelist). Paths
// that give no file are left out.
std::vector<FoundFile> MagicFiles(const MagicName& magic);

// Shows and logs, once, every path of a magic name that gives no file: a
// file or a match that is not there, or a drive without its KELVOR_DRIVE_X.
// The line names the magic name and the path tried (the host path when the
// drive is known).
void ReportMissingMagicTargets(const FreqConfig& freq, Output& out);

// The password that protects `name` found in file-table entry `entry` (0 for
// a magic name): the name's own, else that of its area; null when none.
const std::string* ProtectingPassword(const FreqConfig& freq, const Settings& settings,
                                      std::string_view name, int entry);

// The password that protects a file `file` of the magic name `magic`: the
// magic name's own, else the file's name's, else that of a protected area
// whose directory holds the file (or one of the directories above it): a
// magic name points at a file, and asks for what that file asks for.
const std::string* MagicFilePassword(const FreqConfig& freq, const Settings& settings,
                                     const MagicName& magic, const FoundFile& file);

// Whether every file `magic` can stand for is one a requester may get
// without a password, told from the configuration alone (the FILES list
// names only such magic names): no password of its own, none of a name its
// paths name or match, no path into a protected area.
bool MagicIsOpen(const FreqConfig& freq, const Settings& settings, const MagicName& magic);

// How a given password fares against the one that protects a file.
enum class PasswordCheck { Open, Right, Missing, Wrong };
PasswordCheck CheckPassword(const std::string* protecting,
                            const std::optional<std::string>& given);

// The password of a netmail request: the word after the request word of
// the subject (72 raw bytes), when it starts with "!"; letter case kept.
std::optional<std::string> SubjectPassword(std::string_view subject);

}  // namespace server
