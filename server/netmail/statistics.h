#pragma once
// The daily list of answered requesters (StatFile) and the fixed texts of
// the "%ver" and "%stat" answers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace server {

// The statistics file in `pathMain`; empty when StatFile is not set (no
// statistics are then kept).
std::string StatFilePath(std::string_view pathMain, std::string_view statFile);

// The statistics file of one run. Its date is read when the first line of
// the run (or of a new day) is added, not for every line, so a run of
// thousands of answers does not read the growing file thousands of times;
// and it stays open between lines (opened anew when it was deleted).
class StatisticsFile {
 public:
  // `statPath` from StatFilePath; empty: no statistics are kept.
  explicit StatisticsFile(std::string statPath);
  // Appends "name - node", starting the day's file anew when it holds
  // another date; a missing or empty file gets today's date first.
  void Append(std::string_view senderName, std::string_view senderNode);

 private:
  std::string path_;
  std::string checkedDate_;  // the day whose date the file was seen to hold
  platform::File file_;
};


// The day's traffic as the replies show it: whole kilobytes and " kb".
std::string TrafficText(std::int64_t sizeallmsg);

// The "%ver" text: version, main address and the day's traffic.
std::string VersionText(std::string_view address, std::int64_t sizeallmsg);
// The "%stat" text: the day's traffic and every line of the statistics file
// (`statPath` may be empty or name a missing file: no lines then), their
// control bytes neutralised: the names in it are the requesters' own.
std::string StatisticsText(std::int64_t sizeallmsg, const std::string& statPath);

}  // namespace server
