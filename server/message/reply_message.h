#pragma once
// Writing one reply message: header, kludge lines, MSGID and PID, the reply
// text, tearline, origin line and the final NUL; lines end with CR alone.
// The message is written into the run's staging directory and gets its
// n.msg name in NetmailOut only when its answer is committed (AnswerJournal),
// so mail software never sees half a message, nor one whose request may
// still be answered again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/system/clock.h"
#include "platform/files/file.h"
#include "server/context/settings.h"
#include "server/message/kludges.h"
#include "server/message/msg_header.h"
#include "server/message/output_names.h"
#include "server/context/output.h"

namespace server {

inline constexpr std::int32_t kLastMsgNumber = 99999999;

// The 20-byte dateTime text: "13 Dec 26  01:02:03 ".
std::string MakeMsgDate(const platform::LocalTime& t);

// The eight lower-case hexadecimal digits of a MSGID number for time `t`.
// `randomDigit` gives one hexadecimal digit 0..15 per call.
std::string MakeMsgIdNumber(const platform::LocalTime& t,
                            const std::function<int()>& randomDigit);
// The same with the clock and the clock-seeded random generator.
std::string MakeMsgIdNumber();
// `number` (eight hexadecimal digits) increased by one, wrapping at ffffffff.
std::string NextMsgIdNumber(std::string_view number);
// Adds to `taken` and returns `candidate` (eight hexadecimal digits) when the
// set lacks it, else a number above it (wrapping at ffffffff) that the set
// lacked.
using MsgIdSet = std::unordered_set<std::uint32_t>;  // MSGID numbers as numbers
std::string TakeMsgIdNumber(MsgIdSet& taken, std::string candidate);

// The name of the first free reply file, `NetmailOut` + "\" + n + ".msg",
// starting at `counter`; the counter is left one past the number used. Logs
// "Нет свободного номера для msg-файла - удалите 99999999.msg" each time the
// search reaches 99999999, and goes on.
std::string NextFreeMsgNumber(const std::string& netmailOut, std::int32_t& counter,
                              Output& out);
// The same, asking the run's list of the names in NetmailOut instead of
// searching the directory for every number.
std::string NextFreeMsgNumber(OutputNames& names, std::int32_t& counter, Output& out);

// The origin line: `originText` (" * Origin: " + Origin, or empty) cut so
// that its length plus that of OurNode is at most 77, then " (" OurNode
// ["." ourPoint] ")" CR.
std::string MakeOriginLine(std::string_view originText, const MessageAddresses& addresses,
                           const ReplyKludges& kludges);
// "\x01MSGID: " OurNode ["." ourPoint] " " number CR.
std::string MakeMsgIdLine(const MessageAddresses& addresses, const ReplyKludges& kludges,
                          std::string_view number);
// "\x01PID: The Kelvor v5.0" CR.
std::string PidLine();

// The 72-byte subject of a file reply: `path` followed by NULs (one per
// character of the path as far as they fit, at least one; only one with
// `singleNul`, as the FileList file gets) and blanks to 72 bytes. nullopt
// when the path and one NUL do not fit in 72 bytes: such a path is never cut.
std::optional<std::string> MakeAttachSubject(std::string_view path, bool singleNul = false);

// What stays the same for every reply message of one request.
struct ReplyEnvelope {
  MsgHeader request;           // the request header as read
  MessageAddresses addresses;  // from DeriveAddresses
  ReplyKludges kludges;        // from DeriveAddresses
  std::string dateTime;        // MakeMsgDate, once per request
  std::string tearline;        // CR "--- " Tearline CR, or CR alone
  std::string originText;      // " * Origin: " + Origin, or empty
  // MSGID numbers given so far. The clock piece of a number changes once a
  // second and is followed by one random digit, so numbers repeat when many
  // replies go out within a second; a number made twice is moved on. The
  // road shares one set among all requests of a run, so no two replies of a
  // run carry the same MSGID (a receiving tosser may drop the later one as a
  // duplicate); an envelope of its own keeps at least its parts apart.
  std::shared_ptr<MsgIdSet> msgIdNumbers = std::make_shared<MsgIdSet>();
};

// A reply written whole into the staging directory (AnswerJournal), and
// the n.msg name it is planned under; the journal publishes it there.
struct StagedReply {
  std::string stagedPath;   // host path in the staging directory
  std::string directory;    // host path of the output directory
  std::string plannedPath;  // NetmailOut + "\" + n + ".msg", as the log names it
  long long number = 0;
  long long size = 0;       // bytes of the whole message
};

// One reply message being written. Start it on an empty staged file, stream
// the reply text with Write, then Finish. Nothing reaches the output
// directory before the answer is committed. The envelope must outlive the
// writer.
class ReplyWriter {
 public:
  // Writes into `staged` the header (with `subject`, 72 raw bytes, and
  // `attribute`), the INTL, FMPT and TOPT lines, a MSGID line with a new
  // number and the PID line.
  ReplyWriter(platform::File staged, const ReplyEnvelope& envelope, std::string_view subject,
              std::uint16_t attribute);
  ~ReplyWriter();
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;

  // Appends reply text (code page 866, lines ending in CR).
  void Write(std::string_view text);
  // Bytes of reply text written so far.
  long long TextSize() const;
  // Bytes of the whole message file written so far (after Finish: its length).
  long long MessageSize() const;

  // Writes the tearline, the origin line and the NUL, closes the staged
  // file and plans its name in `netmailOut` with NextFreeMsgNumber (from the
  // run's list `names` of the directory when given, which the name joins).
  StagedReply Finish(const std::string& netmailOut, std::int32_t& counter, Output& out,
                     OutputNames* names = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
