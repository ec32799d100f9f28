// The stored-message header: decoding, encoding, names and the reply header.
#include "server/message/msg_header.h"

#include <algorithm>

#include "common/text.h"
#include "platform/text/codepage.h"
#include "platform/files/file.h"

namespace server {
namespace {

std::uint16_t WordAt(std::string_view bytes, std::size_t offset) {
  const auto lo = static_cast<unsigned char>(bytes[offset]);
  const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

void PutWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutField(std::string& out, std::string_view field, std::size_t width) {
  const std::size_t used = std::min(field.size(), width);
  out.append(field.substr(0, used));
  out.append(width - used, '\0');
}

std::string_view BeforeNul(std::string_view field) {
  const std::size_t nul = field.find('\0');
  return nul == std::string_view::npos ? field : field.substr(0, nul);
}

}  // namespace

MsgHeader ParseMsgHeader(std::string_view bytes) {
  std::string padded;
  if (bytes.size() < kMsgHeaderSize) {
    padded.assign(bytes);
    padded.resize(kMsgHeaderSize, '\0');
    bytes = padded;
  }
  const std::string_view b = bytes;
  MsgHeader h;  // its text fields already have their widths: filled in place
  h.fromUserName.assign(b.substr(0, kNameFieldSize));
  h.toUserName.assign(b.substr(36, kNameFieldSize));
  h.subject.assign(b.substr(72, kSubjectFieldSize));
  h.dateTime.assign(b.substr(144, kDateFieldSize));
  h.timesRead = WordAt(b, 164);
  h.destNode = WordAt(b, 166);
  h.origNode = WordAt(b, 168);
  h.cost = WordAt(b, 170);
  h.origNet = WordAt(b, 172);
  h.destNet = WordAt(b, 174);
  h.destZone = WordAt(b, 176);
  h.origZone = WordAt(b, 178);
  h.destPoint = WordAt(b, 180);
  h.origPoint = WordAt(b, 182);
  h.replyTo = WordAt(b, 184);
  h.attribute = WordAt(b, 186);
  h.nextReply = WordAt(b, 188);
  return h;
}

MsgHeader ReadMsgHeader(platform::File& file) {
  file.Seek(0);
  return ParseMsgHeader(file.Read(kMsgHeaderSize));
}

std::string SerializeMsgHeader(const MsgHeader& h) {
  std::string out;
  out.reserve(kMsgHeaderSize);
  PutField(out, h.fromUserName, kNameFieldSize);
  PutField(out, h.toUserName, kNameFieldSize);
  PutField(out, h.subject, kSubjectFieldSize);
  PutField(out, h.dateTime, kDateFieldSize);
  for (std::uint16_t w : {h.timesRead, h.destNode, h.origNode, h.cost, h.origNet, h.destNet,
                          h.destZone, h.origZone, h.destPoint, h.origPoint, h.replyTo,
                          h.attribute, h.nextReply}) {
    PutWord(out, w);
  }
  return out;
}

std::string NameText(std::string_view rawField) {
  return common::TrimBlanks(BeforeNul(rawField));
}

std::string SubjectText(std::string_view rawSubject) {
  return std::string(BeforeNul(rawSubject));
}

namespace {

// A text field of the request as a reply carries it: its text (the bytes
// before the first NUL) with control bytes neutralised; the NUL and what
// follows it, which no reader shows, as they were.
std::string ReplyField(std::string_view raw) {
  const std::string_view text = BeforeNul(raw);
  return platform::Neutralise(text) + std::string(raw.substr(text.size()));
}

}  // namespace

MsgHeader MakeReplyHeader(const MsgHeader& request, std::string_view subject,
                          std::string_view dateTime, std::uint16_t attribute) {
  MsgHeader r = request;
  r.fromUserName = ReplyField(request.toUserName);
  r.toUserName = ReplyField(request.fromUserName);
  // A file reply's subject is the host path of one of our own files.
  r.subject = (attribute & kAttrFileAttached) != 0 ? std::string(subject) : ReplyField(subject);
  r.dateTime = std::string(dateTime);
  r.destNode = request.origNode;
  r.origNode = request.destNode;
  r.origNet = request.destNet;
  r.destNet = request.origNet;
  r.destZone = request.origZone;
  r.origZone = request.destZone;
  r.destPoint = request.origPoint;
  r.origPoint = request.destPoint;
  r.attribute = attribute;
  return r;
}

}  // namespace server
