#pragma once
// The daily list of answered requesters (StatFile) and the fixed texts of
// the "%ver" and "%stat" answers.
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

namespace server {

// The statistics file in `pathMain`; empty when StatFile is not set (no
// statistics are then kept).
std::string StatFilePath(std::string_view pathMain, std::string_view statFile);

// The day's traffic as the replies show it: whole kilobytes and " kb".
std::string TrafficText(std::int64_t sizeallmsg);

// The "%ver" text: version, main address and the day's traffic.
std::string VersionText(std::string_view address, std::int64_t sizeallmsg);
// The "%stat" text: the day's traffic and every line of the statistics file
// (`statPath` may be empty or name a missing file: no lines then) as it is
// once the lines `pending` (answers not yet committed) are added to it, their
// control bytes neutralised: the names in it are the requesters' own.
std::string StatisticsText(std::int64_t sizeallmsg, const std::string& statPath,
                           const std::vector<std::string>& pending = {});

}  // namespace server
