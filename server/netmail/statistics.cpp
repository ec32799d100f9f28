#include "server/netmail/statistics.h"

#include <string>

#include "common/date_time_format.h"
#include "common/number_format.h"
#include "platform/codepage.h"
#include "platform/directory_search.h"
#include "platform/file.h"
#include "server/netmail/road_texts.h"

namespace server {

namespace {

constexpr std::string_view kVersionLine = "The Kelvor v5.0 Alpha";
constexpr std::string_view kDashes = "-------------";

std::string Head() {
  return "\r" + std::string(kVersionLine) + "\r" + texts::Texts().information + "\r";
}

}  // namespace

std::string StatFilePath(std::string_view pathMain, std::string_view statFile) {
  if (statFile.empty()) return {};
  std::string path(pathMain);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + std::string(statFile);
}

std::string TrafficText(std::int64_t sizeallmsg) {
  return common::NumberText(static_cast<long long>(sizeallmsg / 1024)) + " kb";
}

std::string VersionText(std::string_view address, std::int64_t sizeallmsg) {
  return Head() + "Address: " + std::string(address) + "\r" + texts::Texts().traffic +
         TrafficText(sizeallmsg) + "\r\r";
}

std::string StatisticsText(std::int64_t sizeallmsg, const std::string& statPath,
                           const std::vector<std::string>& pending) {
  const auto& t = texts::Texts();
  std::string text = Head() + t.trafficToday + TrafficText(sizeallmsg) + "\r\r" +
                     t.requestedToday + "\r" + std::string(kDashes) + "\r";
  std::vector<std::string> lines;
  if (!statPath.empty() && platform::IsRegularFile(statPath)) {
    platform::File file = platform::File::Open(statPath, platform::File::Mode::Read);
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
  }
  if (!pending.empty()) {
    // The first answer of a day starts the file anew.
    const std::string today = common::TodayText();
    if (lines.empty() || lines.front() != today) lines = {today};
    lines.insert(lines.end(), pending.begin(), pending.end());
  }
  // The names in the file are the requesters' own.
  for (const std::string& line : lines) text += platform::Neutralise(line) + "\r";
  text += std::string(kDashes) + "\r";
  return text;
}

}  // namespace server
