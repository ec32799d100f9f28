/*
 * Creates a home for the server over a HomeLayout, seeds it with templates and a file area, and
 * reads back what server runs leave. BuildMessage turns requests into stored messages: a 190-byte
 * header of fixed-width NUL-padded text fields and little-endian 16-bit words, then the body and a
 * closing NUL. ParseMessage reads the same offsets back. Every file access goes through the
 * layout's Host, so tests name paths as the server does ("out/1.msg") in any layout. kelvor.cfg is
 * written only by Config, so each run sees the configuration of the last Config call.
 */
#include "tests/blackbox/kelvor/support/netmail_test_home.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace netmail_test {

namespace {

// Cuts the text to width, then pads with NUL, so each field takes exactly width bytes; a text of
// full width keeps no terminating NUL.
void PutField(std::string& out, const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, '\0');
  out += field;
}

// Low byte first: 0x0102 becomes the bytes 02 01.
void PutWord(std::string& out, std::uint16_t w) {
  out += static_cast<char>(w & 0xff);
  out += static_cast<char>(w >> 8);
}

std::uint16_t WordAt(const std::string& b, std::size_t at) {
  // The unsigned char casts keep bytes above 0x7f from sign-extending; at + 1 must lie inside b.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The whole string when there is no NUL, since find returns npos.
std::string UpToNul(const std::string& s) { return s.substr(0, s.find('\0')); }

}  // namespace

Request RequestFrom(std::uint16_t node, const std::string& subject) {
  Request r;
  r.subject = subject;
  r.origNode = node;
  r.body = "\x01INTL 1:234/56 1:234/" + std::to_string(node) + "\r" +
           r.body.substr(r.body.find('\x01', 1));
  return r;
}

std::string BuildMessage(const Request& r) {
  std::string m;
  PutField(m, r.from, 36);
  PutField(m, r.to, 36);
  PutField(m, r.subject, 72);
  // A fixed date text of exactly 20 bytes, so it fills the field without padding.
  PutField(m, "01 Dec 26  09:00:00 ", 20);
  // Thirteen words from offset 164: destNode lands at 166, origNode 168, origNet 172, destNet 174,
  // the two 1s as destZone and origZone at 176 and 178, points at 180 and 182, and attribute at
  // 186, ending at 190.
  const std::uint16_t words[] = {0,         r.destNode, r.origNode, 0, r.origNet, r.destNet, 1,
                                 1,         0,          0,          0, r.attribute, 0};
  for (std::uint16_t w : words) PutWord(m, w);
  return m + r.body + std::string(1, '\0');
}

StoredMessage ParseMessage(const std::string& b) {
  StoredMessage m;
  // Input shorter than the header yields a default StoredMessage instead of reading out of range.
  if (b.size() < 190) return m;
  m.from = UpToNul(b.substr(0, 36));
  m.to = UpToNul(b.substr(36, 36));
  // The subject keeps all 72 bytes, padding included; SubjectText trims it at the first NUL.
  m.subject = b.substr(72, 72);
  m.dateTime = b.substr(144, 20);
  m.destNode = WordAt(b, 166);
  m.origNode = WordAt(b, 168);
  m.origNet = WordAt(b, 172);
  m.destNet = WordAt(b, 174);
  m.destZone = WordAt(b, 176);
  m.origZone = WordAt(b, 178);
  m.destPoint = WordAt(b, 180);
  m.origPoint = WordAt(b, 182);
  m.attribute = WordAt(b, 186);
  // The body keeps the message's closing NUL.
  m.body = b.substr(190);
  return m;
}

std::string SubjectText(const StoredMessage& m) { return UpToNul(m.subject); }

NetmailHome::NetmailHome(Layout layout) : layout_(layout, base_.path()) {
  // These templates and faqlist.txt are the files Config's default lines name.
  Write("kvmsg.tpl", "Hello @name, here is @file.\r\n@desc\r\nDate: @date\r\n");
  Write("kvwrong.tpl", "Sorry @name: @reas\r\n");
  Write("kvhelp.tpl", "Help from @kvnm at @addr\r\n");
  Write("kvlist.tpl", "Areas:@kvlist\r\nend\r\n");
  Write("kvtopic.tpl", "@part of @file\r\n@topic\r\n");
  Write("kvqueue.tpl", "Queued @file for @name\r\n");
  Write("faqlist.txt", "faq1 - the first topic\r\n");
  Write("files/files.bbs", "README.TXT   Read me first\r\n             second line\r\n");
  Write("files/ReadMe.txt", "readme contents\r\n");
}

std::string NetmailHome::Path(const std::string& relative) const {
  return layout_.Host(relative).string();
}

void NetmailHome::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path path = layout_.Host(relative);
  // Creates missing parents first, so paths such as mailer/1.req work although no layout creates
  // mailer.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failure either to open or to write throws.
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

std::string NetmailHome::Read(const std::string& relative) const {
  // A missing file yields an empty string rather than an error.
  std::ifstream f(layout_.Host(relative), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool NetmailHome::Exists(const std::string& relative) const {
  return std::filesystem::exists(layout_.Host(relative));
}

std::map<std::string, std::string> NetmailHome::Env(std::map<std::string, std::string> more) const {
  // emplace never overwrites, so a variable passed in `more` wins over the layout's of the same
  // name.
  for (const auto& [name, value] : layout_.env()) more.emplace(name, value);
  return more;
}

std::vector<std::string> NetmailHome::Strays() const {
  // Accepts .msg or .MSG only, not mixed case. A name of just four characters does not count.
  const auto isMsg = [](const std::string& name) {
    return name.size() > 4 && (name.substr(name.size() - 4) == ".msg" ||
                               name.substr(name.size() - 4) == ".MSG");
  };
  std::vector<std::string> strays;
  for (const auto& e : std::filesystem::directory_iterator(layout_.Host("in"))) {
    if (!isMsg(e.path().filename().string())) strays.push_back(e.path().string());
  }
  for (const auto& e : std::filesystem::directory_iterator(layout_.Host("out"))) {
    const std::string name = e.path().filename().string();
    // In out/, only the .kelvor directory and regular .msg files are expected. Anything else is
    // reported by its full host path, including a directory named x.msg.
    const bool staging = name == ".kelvor" && e.is_directory();
    if (!staging && !(isMsg(name) && e.is_regular_file())) strays.push_back(e.path().string());
  }
  return strays;
}

void NetmailHome::Config(const std::vector<std::string>& changes) {
  std::vector<std::string> lines = {
      "Address=1:234/56",
      "KvName=Files",
      "KvAddr=1:234/56",
      "Origin=Test station",
      "Tearline=Kelvor",
      "KvMsg=kvmsg.tpl",
      "KvWrong=kvwrong.tpl",
      "KvHelp=kvhelp.tpl",
      "KvList=kvlist.tpl",
      "KvTopic=kvtopic.tpl",
      "KvQueueMsg=kvqueue.tpl",
      "FaqList=faqlist.txt",
      "KvIndex=files.bbs",
      "ReplyWrong=yes",
      "MaxFileSize=100",
      "MaxTopicSize=100000",
      "CreateLog=yes",
      "MaxLogSize=10000000",
      "LogLevel=1",
      "NetmailIn=" + layout_.ConfigForm("in"),
      "NetmailOut=" + layout_.ConfigForm("out"),
      "QueueNetmail=" + layout_.ConfigForm("out"),
      "TempPath=" + layout_.ConfigForm("tmp"),
      "FilePath=" + layout_.ConfigForm("files") + " 'Main files'",
      "TopicPath=" + layout_.ConfigForm("topics"),
      "GenerateStat=yes",
      "StatFile=kelvor.sta",
  };
  for (const std::string& change : changes) {
    // Changes match by the text up to and including '=': "MaxFileSize=5" replaces the default
    // line, "MaxFileSize=" removes it, and an unknown key is appended. Later changes see the
    // result of earlier ones.
    const std::string key = change.substr(0, change.find('=') + 1);
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.compare(0, key.size(), key) == 0;
    });
    if (same == lines.end()) {
      lines.push_back(change);
    } else if (change == key) {
      lines.erase(same);
    } else {
      *same = change;
    }
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  Write("kelvor.cfg", ToCp866(text));
}

void NetmailHome::Put(const std::string& name, const Request& r) const {
  Write("in/" + name, BuildMessage(r));
}

blackbox::RunResult NetmailHome::Run(const std::string& fakeTime) const {
  // Starts in the layout's home, which DriveRootRelative relies on for its relative directory
  // names.
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, layout_.home(),
                       Env({{"KELVOR_FAKE_TIME", fakeTime}}));
}

blackbox::RunResult NetmailHome::RunSrif(const std::string& requests,
                                         std::map<std::string, std::string> env) const {
  // Always uses the mailer/1 names, so a second call overwrites the previous request and SRIF
  // files.
  Write("mailer/1.req", requests);
  Write("mailer/1.srf", "Sysop Ivan\nAKA 1:234/100\nRequestList " + Path("mailer/1.req") +
                            "\nResponseList " + Path("mailer/1.rsp") +
                            "\nRemoteStatus PROTECTED\n");
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {"--srif", Path("mailer/1.srf")},
                       layout_.home(), Env(std::move(env)));
}

void NetmailHome::PutReadmeRequests(int count) const {
  Request r;
  r.subject = "readme.txt";
  // Names start at 1000, so count = 3 writes 1000.msg to 1002.msg, all asking for readme.txt.
  for (int i = 0; i < count; ++i) Put(std::to_string(1000 + i) + ".msg", r);
}

std::string NetmailHome::PutMailerRequest(const std::string& run, int files) const {
  std::string requests;
  for (int i = 0; i < files; ++i) {
    const std::string name = run + std::to_string(i) + ".bin";
    // File i holds 100 * (i + 1) bytes of 'b': run "a" with files = 2 makes a0.bin of 100 bytes
    // and a1.bin of 200.
    Write("files/" + name, std::string(static_cast<std::size_t>(100 * (i + 1)), 'b'));
    requests += name + "\r\n";
  }
  const std::string mailer = "mailer/" + run;
  Write(mailer + ".req", requests);
  Write(mailer + ".srf", "AKA 2:5020/2\nRequestList " + Path(mailer + ".req") +
                             "\nResponseList " + Path(mailer + ".rsp") +
                             "\nRemoteStatus PROTECTED\n");
  // The SRIF path, ready to pass after --srif.
  return Path(mailer + ".srf");
}

std::vector<std::string> NetmailHome::Replies() const {
  std::vector<std::pair<long, std::string>> found;
  for (const auto& e : std::filesystem::directory_iterator(layout_.Host("out"))) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".msg") {
      // Sorted by the number atol reads from the name's start, so 2.msg precedes 10.msg. Names
      // without a leading number read as 0 and sort by name among themselves. Only lower-case .msg
      // names are listed.
      found.emplace_back(std::atol(name.c_str()), name);
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.second);
  return names;
}

StoredMessage NetmailHome::Reply(const std::string& name) const {
  return ParseMessage(Read("out/" + name));
}

StoredMessage NetmailHome::Input(const std::string& name) const {
  return ParseMessage(Read("in/" + name));
}

std::string NetmailHome::Log() const {
  // Empty when the run wrote no log.
  return Exists("kv.log") ? FromCp866(Read("kv.log")) : std::string();
}

}  // namespace netmail_test
