#include "server/netmail/statistics.h"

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

std::string FirstLineOf(const std::string& path) {
  platform::File file = platform::File::Open(path, platform::File::Mode::Read);
  std::string line;
  if (!file.ReadLine(line)) line.clear();
  return line;
}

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

StatisticsFile::StatisticsFile(std::string statPath) : path_(std::move(statPath)) {}

void StatisticsFile::Append(std::string_view senderName, std::string_view senderNode) {
  if (path_.empty()) return;
  const std::string today = common::TodayText();
  if (checkedDate_ != today) {
    file_.Close();
    if (platform::IsRegularFile(path_) && FirstLineOf(path_) != today) {
      platform::DeleteFile(path_);
    }
    checkedDate_ = today;
  }
  std::optional<long long> length;
  if (file_.IsOpen()) length = file_.LengthIfNamed();
  if (!length) {
    file_.Close();  // deleted meanwhile, or not open yet
    file_ = platform::File::Open(path_, platform::File::Mode::Append);
    length = file_.Position();  // an appended file starts at its end
  }
  if (*length == 0) file_.WriteLine(today);
  file_.WriteLine(std::string(senderName) + " - " + std::string(senderNode));
  file_.Flush();  // %stat reads the file while it is open
}


std::string TrafficText(std::int64_t sizeallmsg) {
  return common::NumberText(static_cast<long long>(sizeallmsg / 1024)) + " kb";
}

std::string VersionText(std::string_view address, std::int64_t sizeallmsg) {
  return Head() + "Address: " + std::string(address) + "\r" + texts::Texts().traffic +
         TrafficText(sizeallmsg) + "\r\r";
}

std::string StatisticsText(std::int64_t sizeallmsg, const std::string& statPath) {
  const auto& t = texts::Texts();
  std::string text = Head() + t.trafficToday + TrafficText(sizeallmsg) + "\r\r" +
                     t.requestedToday + "\r" + std::string(kDashes) + "\r";
  if (!statPath.empty() && platform::IsRegularFile(statPath)) {
    platform::File file = platform::File::Open(statPath, platform::File::Mode::Read);
    std::string line;
    // The names in the file are the requesters' own.
    while (file.ReadLine(line)) text += platform::Neutralise(line) + "\r";
  }
  text += std::string(kDashes) + "\r";
  return text;
}

}  // namespace server
