#pragma once
// A numbered output channel of the run (nf1 debug, nf2 log). Number 0 means
// the channel does not exist yet.
#include <string>
#include <string_view>

#include "platform/file.h"

namespace server {

class Channel {
 public:
  int number() const { return number_; }
  bool IsOpen() const { return number_ != 0; }
  // Opens `path` ("nul" for the null device) under channel number `number`.
  void Open(int number, std::string_view path, platform::File::Mode mode, bool exclusiveLock = false);
  void Close();
  void WriteLine(std::string_view cp866);  // text + CR LF
  long long Length() const;
  const std::string& HostPath() const { return file_.HostPath(); }

 private:
  int number_ = 0;
  platform::File file_;
};

}  // namespace server
