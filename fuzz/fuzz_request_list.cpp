// The request list a caller sends, read and answered from a home with two
// file areas, magic names and passwords: whatever it holds, the response
// list names only files of the areas, the magic names' files or the FILES
// list, each at most once, within the session's limits, no path the mailer
// would cut, and a protected file only to a line giving its password; no
// password reaches the log. The areas are hostile where others fill them: a
// name that climbs out of its area when read as a DOS path, a name with
// control bytes, descriptions that are kludges; neither the FILES list nor
// the status report holds a control byte but its line ends.
// Files within MaxFileSize; the bad passwords counted are at most one a
// line that gives or needs one; the report quotes what was asked within its
// bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/file.h"
#include "server/config/freq_config.h"
#include "platform/files/directory_search.h"
#include "server/areas/directory_index.h"
#include "server/freq/freq_answer.h"
#include "server/freq/freq_report.h"
#include "server/freq/request_list.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "Sesame42";
constexpr const char* kAreaSecret = "Sesame42x";

bool HasControlBytes(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return true;
  }
  return false;
}

// Whether a line of the request list gives `password`.
bool Given(const server::RequestList& list, std::string_view password) {
  for (const server::RequestLine& line : list.lines) {
    if (line.password && *line.password == password) return true;
  }
  return false;
}

// Whether every line of `text`, ended by `end`, holds no control byte.
bool PlainLines(std::string_view text, std::string_view end) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string_view::npos) stop = text.size();
    if (HasControlBytes(text.substr(start, stop - start))) return false;
    start = stop + end.size();
  }
  return true;
}

class Effects : public server::FreqEffects {
 public:
  std::int64_t ReadTodayTraffic() override { return 0; }
  std::int64_t BadPasswordsToday(const std::vector<std::string>&) override { return 0; }
  void AddBadPasswords(const std::vector<std::string>&, std::int64_t count) override {
    badPasswords += count;
  }
  void AddTraffic(std::int64_t bytes) override { traffic += bytes; }
  void AddStatisticsLine(std::string_view, std::string_view) override { ++statistics; }
  void PublishReport(server::FreqReport) override {}
  void WriteResponseList(std::string, std::string bytes) override { list = std::move(bytes); }
  server::FreqCommitted Commit() override { return {}; }
  std::int64_t traffic = 0;
  int statistics = 0;
  std::int64_t badPasswords = 0;
  std::string list;
};

const std::string& Home() {
  static const std::string home = [] {
    const std::string h = fuzz::WorkDirectory();
    for (const char* d : {"one", "two", "magic", "outside"}) fs::create_directories(h + "/" + d);
    fuzz::WriteWorkFile("one/readme.txt", "readme\r\n");
    fuzz::WriteWorkFile("one/files.bbs",
                        "README.TXT   \x01INTL 9:9/9 9:9/9\r\n"
                        "             more\r\x01" "FMPT 7\r\n"
                        "A.ZIP        \x1b[2J\x7f\r\n");
    fuzz::WriteWorkFile("one/a.zip", "a");
    fuzz::WriteWorkFile("one/x\\..\\..\\secret.txt", "the name leads out");
    fuzz::WriteWorkFile("one/c\x01INTL.zip", "control bytes in the name");
    fuzz::WriteWorkFile("two/b.zip", "bb");
    fuzz::WriteWorkFile("two/secret.doc", "secret");
    fuzz::WriteWorkFile("two/big.bin", std::string(5000, 'x'));
    fuzz::WriteWorkFile("magic/nodelist.001", "nodelist");
    fuzz::WriteWorkFile("outside/other.txt", "other\r\n");
    fuzz::WriteWorkFile("secret.txt", "secret\r\n");
    return h;
  }();
  return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const server::RequestList list = server::ParseRequestList(bytes);
  if (list.lines.size() > server::kMaxRequestLines) std::abort();
  for (const server::RequestLine& line : list.lines) {
    if (line.name.empty() || line.name.size() > server::kMaxRequestName + 1) std::abort();
    if (line.name.find_first_of(" \t\r\n") != std::string::npos) std::abort();
    if (line.password && line.password->find_first_of(" \t\r\n") != std::string::npos) {
      std::abort();
    }
  }

  const std::string& h = Home();
  fuzz::ServerRun s;
  s.run.nf2.Close();
  s.run.nf2.Open(2, h + "/log.txt", platform::File::Mode::Write);
  s.settings.FilePath = {{h + "/one", "One"}, {h + "/two", "Two"}};
  s.settings.KvIndex = "files.bbs";
  s.settings.Address = "1:234/56";
  s.settings.KvAddr = {"2:5020/9999"};
  s.settings.MaxFileSize = 4000;
  std::vector<server::FreqConfigProblem> problems;
  const server::FreqConfig freq = server::ParseFreqConfig(
      "Magic NODELIST " + h + "/magic/nodelist.*\nPassword secret.doc " + kSecret +
          "\nAreaPassword " + h + "/two " + kAreaSecret + "\nLimit * Files 4 Bytes 3000\n"
          "WildcardFiles 3\nBadPasswords 2\nMagic INTWO " + h + "/two/b.zip\n",
      s.settings.FilePath, problems);
  if (!problems.empty()) std::abort();
  server::DirectoryIndex index(s.settings);
  const server::FreqContext context{s.settings, freq, index, h, "", true, s.out};
  server::Srif srif;
  srif.akas = {*server::ParseFtnAddress("2:5020/2")};
  srif.responseList = h + "/out.rsp";
  srif.protectedSession = true;
  Effects effects;
  const server::FreqAnswer answer = server::AnswerFileRequest(context, srif, list, effects);
  s.run.nf2.Close();

  if (effects.list != server::ResponseListText(answer) || answer.files > 4 || answer.bytes > 3000 ||
      effects.traffic != answer.bytes) {
    std::abort();
  }
  std::unordered_set<std::string> offered;
  std::size_t start = 0;
  while (start < effects.list.size()) {
    const std::size_t end = effects.list.find("\r\n", start);
    if (end == std::string::npos || effects.list[start] != '+') std::abort();
    const std::string path = effects.list.substr(start + 1, end - start - 1);
    const bool inOne = path.rfind(h + "/one/", 0) == 0;
    const bool inTwo = path.rfind(h + "/two/", 0) == 0;
    const bool special = path == h + "/magic/nodelist.001" || path == h + "/kvfiles.lst";
    if ((!inOne && !inTwo && !special) || path.find(' ') != std::string::npos ||
        path.find("/..") != std::string::npos || !offered.insert(path).second) {
      std::abort();
    }
    // A listed name is a bare name: nothing after the area's directory
    // reads as a separator or a drive.
    if ((inOne || inTwo) && path.find_first_of("/\\:", h.size() + 5) != std::string::npos) {
      std::abort();
    }
    // A protected file goes only to a line that gives its password (the
    // name's own wins over the area's).
    if (path == h + "/two/secret.doc" ? !Given(list, kSecret)
                                      : inTwo && !Given(list, kAreaSecret)) {
      std::abort();
    }
    start = end + 2;
  }
  if (static_cast<std::int64_t>(offered.size()) != answer.files) std::abort();
  for (const std::string& path : offered) {
    if (static_cast<long long>(fs::file_size(path)) > s.settings.MaxFileSize) std::abort();
  }
  // A line counts one bad password at most, and only a line that gives a
  // password or names a file (a pattern without one guesses nothing).
  std::int64_t mayCount = 0;
  for (const server::RequestLine& line : list.lines) {
    mayCount += line.password || !platform::HasWildcard(line.name) ? 1 : 0;
  }
  if (effects.badPasswords < 0 || effects.badPasswords > mayCount) std::abort();
  // The report: its lines bounded, each quoted name cut.
  const std::string items = server::ReportItems(answer);
  if (items.size() > server::kMaxReportItemsBytes + 64) std::abort();
  std::size_t lineStart = 0;
  while (lineStart < items.size()) {
    const std::size_t end = items.find('\r', lineStart);
    if (end == std::string::npos || end - lineStart > server::kMaxQuotedName + 160) std::abort();
    lineStart = end + 1;
  }
  // What others wrote into the areas reaches no reply as a control byte:
  // the FILES list and the status report are plain lines.
  if (offered.count(h + "/kvfiles.lst") != 0 &&
      !PlainLines(platform::ReadWholeFile(h + "/kvfiles.lst"), "\r\n")) {
    std::abort();
  }
  if (!PlainLines(server::ReportText("@reqs\r\n@sent\r\n", answer, "Sysop", srif.akas.front(),
                                     s.settings),
                  "\r")) {
    std::abort();
  }
  // A password given after "!" is never logged (a name is, whatever it holds).
  bool secretAsName = false;
  for (const server::RequestLine& line : list.lines) {
    secretAsName = secretAsName || line.name.find(kSecret) != std::string::npos;
  }
  if (!secretAsName &&
      platform::ReadWholeFile(h + "/log.txt").find(kSecret) != std::string::npos) {
    std::abort();
  }
  return 0;
}
