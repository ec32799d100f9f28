#pragma once
// A server home for the black-box tests of the netmail road: netmail
// directories, templates, a file area and a topic area, crafted request
// messages, and the stored messages the server writes, taken apart.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/home_layout.h"
#include "tests/blackbox/run_program.h"

namespace netmail_test {

using blackbox::FromCp866;
using blackbox::ToCp866;

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// A request message as a remote user's software would store it.
struct Request {
  std::string from = "Ivan Petrov";
  std::string to = "Files";
  std::string subject;
  std::uint16_t attribute = 0;
  std::uint16_t destNet = 234;
  std::uint16_t destNode = 56;
  std::uint16_t origNet = 234;
  std::uint16_t origNode = 99;
  // Kludge lines and text; the default names 1:234/99 writing to 1:234/56.
  std::string body = "\x01INTL 1:234/56 1:234/99\r\x01MSGID: 1:234/99 12345678\r"
                     "Hello, robot. Please send me what the subject asks for.\r";
};

// A request for `subject` from 1:234/`node`, its INTL kludge saying so (a
// run's requests from different nodes are each answered).
Request RequestFrom(std::uint16_t node, const std::string& subject);

// The 190-byte header plus the body and a final NUL.
std::string BuildMessage(const Request& r);

// A stored message taken apart.
struct StoredMessage {
  std::string from, to;  // up to the first NUL
  std::string subject;   // 72 raw bytes
  std::string dateTime;  // 20 raw bytes
  std::uint16_t destNode = 0, origNode = 0, destNet = 0, origNet = 0;
  std::uint16_t destZone = 0, origZone = 0, destPoint = 0, origPoint = 0;
  std::uint16_t attribute = 0;
  std::string body;  // from offset 190 to the end
};
StoredMessage ParseMessage(const std::string& bytes);
// The subject up to its first NUL.
std::string SubjectText(const StoredMessage& m);

class NetmailHome {
 public:
  // A home of `layout` (by default a directory under C:'s root, kelvor.cfg
  // naming its directories by host paths).
  explicit NetmailHome(Layout layout = Layout::UnderRoot);

  // The host path of a name in the home ("out/1.msg"), in the layout's
  // letter case.
  std::string Path(const std::string& relative = {}) const;
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // KELVOR_HOME and the drive variables of the layout, and `more`.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const;
  // The entries of the input and output directories that are neither
  // requests (*.msg in the input), replies (*.msg files in the output) nor
  // the staging directory of the output.
  std::vector<std::string> Strays() const;

  // kelvor.cfg: the base lines with `changes` applied (a line "Key=..."
  // replaces the base line of that key; "Key=" alone removes it; other lines
  // are added).
  void Config(const std::vector<std::string>& changes = {});
  // Puts a request into the input directory as `name`.
  void Put(const std::string& name, const Request& r) const;

  // Runs the server at `fakeTime` ("YYYY-MM-DD hh:mm:ss").
  blackbox::RunResult Run(const std::string& fakeTime = "2026-12-13 10:00:00") const;

  // A mailer's request: writes the request list `requests` and a SRIF for
  // it (caller 2:5020/2, a protected session) into mailer/ and runs
  // `kelvor --srif` on it with `env` added to the layout's; the response
  // list is mailer/1.rsp.
  blackbox::RunResult RunSrif(const std::string& requests,
                              std::map<std::string, std::string> env = {}) const;

  // `count` requests for readme.txt from 1:234/99, as 1000.msg, 1001.msg, ...
  void PutReadmeRequests(int count) const;

  // A mailer's request of a caller of another net (2:5020/2, a protected
  // session): the files `run`0.bin ... of 100, 200, ... bytes in files/,
  // their request list mailer/`run`.req and the SRIF mailer/`run`.srf,
  // whose response list is mailer/`run`.rsp. Returns the SRIF's host path.
  std::string PutMailerRequest(const std::string& run, int files) const;

  // Names of the *.msg files in out/, in numeric order.
  std::vector<std::string> Replies() const;
  StoredMessage Reply(const std::string& name) const;
  StoredMessage Input(const std::string& name) const;
  // The log (UTF-8).
  std::string Log() const;

 private:
  blackbox::TempHome base_;
  HomeLayout layout_;
};

}  // namespace netmail_test
