#pragma once
// Helpers for the tests of the setup's configuration code: a temporary
// current directory, file fixtures, a language file with recognisable
// records, and a headless setup context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "setup/context/language_file.h"
#include "setup/context/language_layout.h"
#include "setup/context/setup_config.h"
#include "setup/screen/headless_backend.h"
#include "setup/screen/keys.h"
#include "setup/screen/screen.h"
#include "setup/context/setup_context.h"

namespace setup::testing {

// Makes a fresh directory the current one (host and platform layer) and
// removes it afterwards.
class TempCwd {
 public:
  TempCwd() : old_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelconf-cfg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    std::filesystem::current_path(path_);
    platform::ResetCurrentDirectories();
  }
  ~TempCwd() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    platform::ResetCurrentDirectories();
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempCwd(const TempCwd&) = delete;
  TempCwd& operator=(const TempCwd&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines joined with CR LF, each one ended.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The lines of a CR LF text (the last one ended).
inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The text a test language file holds in record n: ";R<n>", except the
// lines of topic 2 (records 17..24 hold single comments) - every record is
// distinct so the writer's choice of records shows in its output. Record
// 8t + 8 of every topic holds ";" alone, which the writer leaves out.
inline std::string TestRecordText(int record) {
  if (record == lng::kSignatureRecord) return lng::kSignature;
  if (record == lng::kVersionRecord) return ";version of the file 5";
  if (record == lng::kMarkerRecord) return lng::kEnglishMarker;
  if (record % 8 == 0 && record != 24 && record != 40) return ";";
  return ";R" + std::to_string(record);
}

inline void WriteTestLanguageFile(const std::filesystem::path& file) {
  std::string bytes;
  for (int r = 1; r <= lng::kLastRecord; ++r) bytes += lng::EncodeRecord(TestRecordText(r));
  WriteBytes(file, bytes);
}

// The headless back end that also keeps the screen as it was shown each
// time a key was read, so a test can look into boxes that close again.
class RecordingBackend : public HeadlessBackend {
 public:
  void Show(const ScreenView& view) override {
    HeadlessBackend::Show(view);
    last_ = view.cells;
  }
  std::string ReadKey(bool wait) override {
    std::string key = HeadlessBackend::ReadKey(wait);
    if (!key.empty()) atKeys.push_back(last_);
    return key;
  }
  // Row `row` (80 characters) of the screen shown when key k (from 0) was read.
  std::string RowAtKey(std::size_t k, int row) const {
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c)
      text += static_cast<char>(atKeys.at(k)[(row - 1) * kScreenColumns + c - 1].character);
    return text;
  }
  std::vector<ScreenImage> atKeys;

 private:
  ScreenImage last_{};
};

// A headless setup: screen with scripted keys, the language file of the
// current directory opened, an empty configuration.
struct HeadlessSetup {
  RecordingBackend backend;
  Screen screen{backend};
  LanguageFile language;
  SetupConfig config;
  SetupContext ctx{screen, language, config, {}, {}};

  HeadlessSetup() {
    WriteTestLanguageFile("kelvor.lng");
    language.Open("kelvor.lng");
    const std::string here = platform::CurrentDirectory();
    ctx.StartDrive = here.substr(0, 2);
    ctx.StartDirectory = here;
  }
};

using DialogFn = std::function<void(SetupContext&)>;

// A dialog test: a temporary directory with a test language file, a
// headless setup, and F1 as a probe of the screen while a dialog is open.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    // F1 works as a probe: the help handler records the topic and the
    // screen as it is at that moment, while the form is still open.
    s.screen.helpHandler = [this](int topic) {
      helpTopics.push_back(topic);
      shots.push_back(s.screen.Cells());
    };
  }
  // Down arrows, e.g. to move to option n of a picker.
  void Down(int times) {
    for (int i = 0; i < times; ++i) s.backend.Press(keys::kDown);
  }
  void Erase(int count) {
    for (int i = 0; i < count; ++i) s.backend.Press(keys::kBackspace);
  }
  // Runs the dialog after the scripted keys and a final Esc; every key must
  // have been used.
  void Run(const DialogFn& form) {
    s.backend.Press(keys::kEsc);
    form(s.ctx);
    EXPECT_EQ(s.backend.KeysLeft(), 0u);
  }
  // Text of the screen at the last F1.
  std::string Shot(int row, int column, int length) const {
    if (shots.empty()) {
      ADD_FAILURE() << "no F1 probe was taken";
      return {};
    }
    std::string text;
    for (int c = column; c < column + length; ++c)
      text += static_cast<char>(shots.back()[(row - 1) * kScreenColumns + c - 1].character);
    return text;
  }
  const Cell& ShotCell(int row, int column) const {
    static const Cell none{};
    if (shots.empty()) {
      ADD_FAILURE() << "no F1 probe was taken";
      return none;
    }
    return shots.back()[(row - 1) * kScreenColumns + column - 1];
  }
  // Text of the screen as it was when the last key was read (the final Esc of Run).
  std::string AtLastKey(int row, int column, int length) const {
    if (s.backend.atKeys.empty()) return {};
    return s.backend.RowAtKey(s.backend.atKeys.size() - 1, row)
        .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }

  TempCwd cwd;
  HeadlessSetup s;
  std::vector<int> helpTopics;
  std::vector<ScreenImage> shots;
};

}  // namespace setup::testing
