// The whole road of one stored message from the network through a server
// home: acceptance, addresses, request word, search, reply. Whatever the
// message holds, every reply is a whole stored message, a file attach never
// names a file outside the file areas, and nothing of the message brings a
// control byte into a reply: the names and a text reply's subject hold none,
// and the text holds none but the CR line ends and the robot's own kludge
// lines at its start. The home is hostile where others fill it: its index
// file's descriptions are kludges (one after a lone CR), shown by @desc and
// by %list with InsertBBSList, and the file area holds a file whose name
// climbs out of it when read as a DOS path, newer than any other, which the
// magic name LATEST's pattern matches; the protected magic name SECRET is
// attached only to a subject that gives its password.
// The books the road writes (kelvor.usr, the statistics file) get one line
// a field, whatever the message's names and addresses hold.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"
#include "server/config/freq_config.h"
#include "server/netmail/netmail.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "Sesame42";

const std::string& Home() {
  static const std::string home = [] {
    const std::string h = fuzz::WorkDirectory();
    for (const char* d : {"in", "out", "files", "topics", "tmp", "outside"}) {
      fs::create_directories(h + "/" + d);
    }
    fuzz::WriteWorkFile("kvmsg.tpl", "Hello @name, here is @file.\r\n@desc\r\n");
    fuzz::WriteWorkFile("kvwrong.tpl", "Sorry @name: @reas\r\n");
    fuzz::WriteWorkFile("kvhelp.tpl", "Help from @kvnm at @addr\r\n");
    fuzz::WriteWorkFile("kvlist.tpl", "Areas:@kvlist\r\n");
    fuzz::WriteWorkFile("kvtopic.tpl", "@part of @file\r\n@topic\r\n");
    fuzz::WriteWorkFile("kvqueue.tpl", "Queued @file for @name\r\n");
    fuzz::WriteWorkFile("faqlist.txt", "faq1 - the first topic\r\n");
    fuzz::WriteWorkFile("files/files.bbs",
                        "README.TXT   \x01INTL 9:9/9 9:9/9\r\n"
                        "             \x1b[2Jmore\r\x01" "FMPT 7\r\n"
                        "XOK.TXT      Fine\r\n");
    fuzz::WriteWorkFile("files/readme.txt", "readme\r\n");
    fuzz::WriteWorkFile("files/xok.txt", "ok\r\n");
    fuzz::WriteWorkFile("files/x\\..\\..\\secret.txt", "the name leads out\r\n");
    fs::last_write_time(h + "/files/xok.txt",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    fuzz::WriteWorkFile("topics/faq1", "The first topic.\r\n");
    fuzz::WriteWorkFile("secret.txt", "secret\r\n");
    fuzz::WriteWorkFile("outside/other.txt", "other\r\n");
    return h;
  }();
  return home;
}

void Configure(server::Settings& s) {
  const std::string& h = Home();
  s.Address = "1:234/56";
  s.KvName = {"Files", "FAQ"};
  s.KvAddr = {"1:234/56"};
  s.Origin = " * Origin: Fuzz";
  s.KvMsg = h + "/kvmsg.tpl";
  s.KvWrong = h + "/kvwrong.tpl";
  s.KvHelp = h + "/kvhelp.tpl";
  s.KvList = h + "/kvlist.tpl";
  s.KvTopic = h + "/kvtopic.tpl";
  s.KvQueueMsg = h + "/kvqueue.tpl";
  s.FaqList = h + "/faqlist.txt";
  s.KvIndex = "files.bbs";
  s.ReplyWrong = true;
  s.UseMSGID = true;
  s.MaxFileSize = 100 * 1024;
  s.MaxTopicSize = 100000;
  s.UseQueue = true;
  s.AnswerOneTime = true;
  s.GenerateStat = true;
  s.StatFile = "kelvor.sta";
  s.LogLevel = 3;
  s.MsgPath = h + "/in";
  s.NetmailOut = h + "/out";
  s.QueueNetmail = h + "/out";
  s.TempPath = h + "/tmp";
  s.FilePath = {{h + "/files", "Files"}};
  s.TopicPath = {{h + "/topics", ""}};
  s.InsertBBSList = true;
}

// freq.cfg's magic names: a pattern into the file area, and a protected
// name outside it.
const server::FreqConfig& Freq(const server::Settings& settings) {
  static const server::FreqConfig freq = [&] {
    const std::string& h = Home();
    std::vector<server::FreqConfigProblem> problems;
    server::FreqConfig f = server::ParseFreqConfig(
        "Magic LATEST " + h + "/files/x*\nMagic SECRET " + h + "/secret.txt\n"
        "Password SECRET " + kSecret + "\n",
        settings.FilePath, problems);
    if (!problems.empty()) std::abort();
    return f;
  }();
  return freq;
}

bool HasControlBytes(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return true;
  }
  return false;
}

std::string_view BeforeNul(std::string_view field) { return field.substr(0, field.find('\0')); }

// The text of a reply (between the header and the final NUL): the robot's
// kludge lines first, then lines without control bytes.
void CheckText(std::string_view text) {
  static constexpr std::string_view kOwn[] = {"\x01INTL ", "\x01FMPT ", "\x01TOPT ",
                                              "\x01MSGID: ", "\x01PID: "};
  bool kludges = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (kludges && !line.empty() && line[0] == '\x01') {
      bool own = false;
      for (std::string_view k : kOwn) own = own || line.starts_with(k);
      if (!own) std::abort();
      line.remove_prefix(1);
    } else {
      kludges = false;
    }
    if (HasControlBytes(line)) std::abort();
  }
}

// Every reply is whole; a file attach names a file of the file area (or
// the protected magic name's file, for a subject holding its password); no
// control byte of the message reaches a reply. Once committed, the replies
// stand in the output directory itself; nothing is left staged beside them.
void CheckReplies(std::string_view message) {
  const std::string area = Home() + "/files/";
  for (const auto& e : fs::directory_iterator(Home() + "/out")) {
    if (!e.is_regular_file()) std::abort();
    const std::string bytes = platform::ReadWholeFile(e.path().string());
    fs::remove(e.path());
    if (e.path().extension() != ".msg") continue;
    if (bytes.size() < 190 || bytes.back() != '\0') std::abort();
    const std::string_view view(bytes);
    if (HasControlBytes(BeforeNul(view.substr(0, 36))) ||
        HasControlBytes(BeforeNul(view.substr(36, 36)))) {
      std::abort();
    }
    CheckText(view.substr(190, view.size() - 191));
    const unsigned attribute = static_cast<unsigned char>(bytes[186]) |
                               (static_cast<unsigned char>(bytes[187]) << 8);
    if ((attribute & 16) == 0) {
      if (HasControlBytes(BeforeNul(view.substr(72, 72)))) std::abort();
      continue;
    }
    const std::string field = bytes.substr(72, 72);
    const std::string subject = field.substr(0, field.find('\0'));
    const std::string_view asked = message.size() > 72 ? message.substr(72, 72) : "";
    if (subject == Home() + "/secret.txt" && asked.find(kSecret) != std::string_view::npos) {
      continue;
    }
    if (subject.compare(0, area.size(), area) != 0 ||
        subject.find("..") != std::string::npos ||
        subject.find_first_of("\\:", area.size()) != std::string::npos) {
      std::abort();
    }
  }
}

// A book: CR LF lines, its first the date, then `perEntry` lines an entry;
// no control byte but the NULs of kelvor.usr's name fields.
void CheckBook(const std::string& name, std::size_t perEntry, bool nulAllowed) {
  const std::string path = Home() + "/" + name;
  if (!fs::exists(path)) return;
  const std::string bytes = platform::ReadWholeFile(path);
  fs::remove(path);
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) std::abort();
    for (const char c : std::string_view(bytes).substr(start, end - start)) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < 32 || b == 127) && !(nulAllowed && b == 0)) std::abort();
    }
    ++lines;
    start = end + 2;
  }
  if (lines == 0 || (lines - 1) % perEntry != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Home();
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  fuzz::WriteWorkFile("in/1.msg", message);
  fuzz::ServerRun s;
  Configure(s.settings);
  platform::ChangeDirectory(platform::DosForm(Home() + "/in"));
  {
    server::Netmail netmail(s.run, s.settings, s.out, &Freq(s.settings));
    std::string name = "1.msg";
    std::string origin = s.settings.Origin;
    std::int32_t next = 2;
    netmail.ProcessMessage(name, "\r--- Fuzz\r", origin, next);
    netmail.CommitAnswers();
  }
  CheckReplies(message);
  CheckBook("kelvor.usr", 2, true);
  CheckBook("kelvor.sta", 1, false);
  fs::remove(Home() + "/kelvor.que");
  platform::ChangeDirectory(platform::DosForm(Home()));
  return 0;
}
