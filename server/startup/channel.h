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
  // Text + CR LF, written out at once unless the channel holds its lines.
  void WriteLine(std::string_view cp866);
  // Lines collect in the channel from now until Flush (or Close), so that
  // the lines of one message reach the disk together.
  void Hold() { holding_ = true; }
  // Writes out the lines held and writes each line at once again.
  void Flush();
  long long Length() const;
  const std::string& HostPath() const { return file_.HostPath(); }

 private:
  int number_ = 0;
  bool holding_ = false;
  platform::File file_;
};

}  // namespace server
