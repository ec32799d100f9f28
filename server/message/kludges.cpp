// The kludge scan of a request body and the derivation of its addresses.
#include "server/message/kludges.h"

#include "common/text.h"
#include "platform/files/file.h"
#include "server/message/msg_header.h"

namespace server {
namespace {

constexpr char kSoh = '\x01';
constexpr char kCr = '\r';
constexpr std::size_t kReadBlock = 64 * 1024;

enum class Kludge { None, Intl, Topt, Fmpt, Msgid };

Kludge KludgeOf(std::string_view keyword) {
  if (keyword == "INTL ") return Kludge::Intl;
  if (keyword == "TOPT ") return Kludge::Topt;
  if (keyword == "FMPT ") return Kludge::Fmpt;
  if (keyword == "MSGID") return Kludge::Msgid;
  return Kludge::None;
}

// The scan as a byte-at-a-time state machine, so a body can be fed in blocks.
// A value ends at CR (the end of the line) or at NUL (the end of the
// message text); values longer than kMaxKludgeValue keep their first bytes.
class KludgeScanner {
 public:
  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (state_ == State::Seek) {
        // Text between kludges is skipped in one search.
        i = bytes.find(kSoh, i);
        if (i == std::string_view::npos) return;
      }
      Step(bytes[i++]);
    }
  }

  RequestKludges Finish() {
    if (state_ == State::Value) EndValue();
    return result_;
  }

 private:
  enum class State { Seek, Keyword, Value };

  void Step(char c) {
    switch (state_) {
      case State::Seek:
        if (c == kSoh) {
          keyword_.clear();
          state_ = State::Keyword;
        }
        return;
      case State::Keyword:
        keyword_.push_back(c);
        if (keyword_.size() < 5) return;
        kind_ = KludgeOf(keyword_);
        value_.clear();
        state_ = kind_ == Kludge::None ? State::Seek : State::Value;
        return;
      case State::Value:
        if (c == kCr || c == '\0') {
          EndValue();
          state_ = State::Seek;
        } else if (value_.size() < kMaxKludgeValue) {
          value_.push_back(c);
        }
        return;
    }
  }

  void EndValue() {
    switch (kind_) {
      case Kludge::Intl:
        result_.hasIntl = true;
        result_.intl = value_;
        break;
      case Kludge::Topt:  // the point we were asked at is the reply's origin point
        result_.fmptLine = std::string(1, kSoh) + "FMPT " + common::TrimBlanks(value_) + kCr;
        break;
      case Kludge::Fmpt:  // the requester's point is the reply's destination point
        result_.toptLine = std::string(1, kSoh) + "TOPT " + common::TrimBlanks(value_) + kCr;
        break;
      case Kludge::Msgid:
        result_.msgidAddress = MsgidAddress(value_);
        break;
      case Kludge::None:
        break;
    }
  }

  // ": 1:234/56.7@fidonet 1d9e4a2b" -> "1:234/56.7"
  static std::string MsgidAddress(std::string_view raw) {
    std::string text = common::TrimBlanks(raw.size() > 2 ? raw.substr(2) : std::string_view{});
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos) text.resize(blank);
    const std::size_t at = text.find('@');
    if (at != std::string::npos) text.resize(at);
    return text;
  }

  State state_ = State::Seek;
  Kludge kind_ = Kludge::None;
  std::string keyword_;
  std::string value_;
  RequestKludges result_;
};

bool IsNumber(std::string_view s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// zone:net/node, each part a decimal number.
bool IsNodeAddress(std::string_view s) {
  const std::size_t colon = s.find(':');
  const std::size_t slash = s.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    return false;
  }
  return IsNumber(s.substr(0, colon)) && IsNumber(s.substr(colon + 1, slash - colon - 1)) &&
         IsNumber(s.substr(slash + 1));
}

// The value of a prepared "\x01XXXX value\r" line.
std::string LineValue(const std::string& line) {
  if (line.size() < 7) return {};
  return line.substr(6, line.size() - 7);
}

}  // namespace

RequestKludges ScanKludges(std::string_view body) {
  KludgeScanner scanner;
  scanner.Feed(body);
  return scanner.Finish();
}

RequestKludges ReadKludges(platform::File& request) {
  KludgeScanner scanner;
  request.Seek(static_cast<long long>(kMsgHeaderSize));
  for (;;) {
    const std::string block = request.Read(kReadBlock);
    if (block.empty()) break;
    scanner.Feed(block);
  }
  return scanner.Finish();
}

std::optional<DerivedAddresses> DeriveAddresses(const RequestKludges& kludges,
                                                std::uint16_t destNet,
                                                std::uint16_t destNode, bool useMsgid) {
  const std::string intl = common::TrimBlanks(kludges.intl);
  if (intl.empty() && (!useMsgid || kludges.msgidAddress.empty())) return std::nullopt;

  DerivedAddresses d;
  MessageAddresses& a = d.addresses;
  d.reply.fmptLine = kludges.fmptLine;
  d.reply.toptLine = kludges.toptLine;

  if (intl.empty()) {
    // The sender named by MSGID; our node from the header's destination.
    a.SenderAddress = kludges.msgidAddress;
    const std::size_t dot = a.SenderAddress.find('.');
    a.SenderNode = a.SenderAddress.substr(0, dot);
    if (dot != std::string::npos) {
      d.reply.toptLine = std::string(1, kSoh) + "TOPT " + a.SenderAddress.substr(dot + 1) + kCr;
    }
    const std::string zone = a.SenderAddress.substr(0, a.SenderAddress.find(':'));
    a.OurNode = zone + ":" + std::to_string(destNet) + "/" + std::to_string(destNode);
  } else {
    // INTL names the destination first, then the origin.
    const std::size_t blank = intl.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    a.OurNode = intl.substr(0, blank);
    a.SenderNode = common::TrimBlanks(std::string_view(intl).substr(blank + 1));
    a.SenderAddress = a.SenderNode;
    if (!kludges.toptLine.empty()) a.SenderAddress += "." + LineValue(kludges.toptLine);
  }
  a.OurAddress = a.OurNode;
  if (!kludges.fmptLine.empty()) {
    d.reply.ourPoint = LineValue(kludges.fmptLine);
    a.OurAddress += "." + d.reply.ourPoint;
  }

  // A reply can only go to an address that is one: garbage yields none.
  const std::string senderPoint = LineValue(d.reply.toptLine);
  if (!IsNodeAddress(a.SenderNode) || !IsNodeAddress(a.OurNode) ||
      (!d.reply.toptLine.empty() && !IsNumber(senderPoint)) ||
      (!d.reply.fmptLine.empty() && !IsNumber(d.reply.ourPoint))) {
    return std::nullopt;
  }
  d.reply.intlLine = std::string(1, kSoh) + "INTL " + a.SenderNode + " " + a.OurNode + kCr;
  return d;
}

}  // namespace server
