#pragma once
// A numbered output channel of the run (nf1 debug, nf2 log). Number 0 means
// the channel does not exist yet.
#include <string>
#include <string_view>

#include "platform/files/file.h"

namespace server {

class Channel {
 public:
  int number() const { return number_; }
  bool IsOpen() const { return number_ != 0; }
  // Opens `path` ("nul" for the null device) under channel number `number`.
  void Open(int number, std::string_view path, platform::File::Mode mode, bool exclusiveLock = false);
  // A channel on `path` that holds every line until Flush (or Close), and
  // then appends them all with one write on the file opened just for it:
  // for a run that writes into a log other programs append to at the same
  // time, without keeping the log open (and without its lock).
  void OpenAppendOnFlush(int number, std::string_view path);
  void Close();
  // Text + CR LF, written out at once unless the channel holds its lines.
  void WriteLine(std::string_view cp866);
  // Lines collect in the channel from now until Flush (or Close), so that
  // the lines of one message reach the disk together, in one write.
  void Hold() { holding_ = true; }
  // Writes out the lines held and writes each line at once again (a channel
  // opened with OpenAppendOnFlush goes on holding).
  void Flush();
  long long Length() const;
  const std::string& HostPath() const { return file_.HostPath(); }

 private:
  void WriteHeld();

  int number_ = 0;
  bool holding_ = false;
  std::string appendPath_;  // OpenAppendOnFlush: the file the lines go to
  std::string held_;        // lines held, each with its CR LF
  platform::File file_;
};

}  // namespace server
