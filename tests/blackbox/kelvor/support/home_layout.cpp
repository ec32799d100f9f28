/*
 * Builds a server home in one of six layouts and records three things per layout: the host
 * directory of the home, the environment a run needs, and the string kelvor.cfg uses for each of
 * its five directories. The constructor fills these in one switch and then creates the directories
 * through Host, so LetterCase directories land on disk under their mixed-case names. Host maps a
 * name relative to the home onto a host path, renaming only its first component through disk_.
 */
#include "tests/blackbox/kelvor/support/home_layout.h"

namespace netmail_test {

namespace {

// Each layout creates these directories and fills a config form for each; ConfigForm's at() throws
// for any other name.
const char* const kDirectories[] = {"in", "out", "files", "topics", "tmp"};

// ASCII-only and independent of locale: "tmp" gives "TMP".
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

const std::vector<Layout>& AllLayouts() {
  // Built once on first call and returned by reference.
  static const std::vector<Layout> all = {Layout::UnderRoot, Layout::DriveRoot,
                                          Layout::DriveRootRelative, Layout::Native,
                                          Layout::Symlink, Layout::LetterCase};
  return all;
}

std::string LayoutName(Layout layout) {
  switch (layout) {
    case Layout::UnderRoot: return "under_root";
    case Layout::DriveRoot: return "drive_root";
    case Layout::DriveRootRelative: return "drive_root_relative";
    case Layout::Native: return "native";
    case Layout::Symlink: return "symlink";
    case Layout::LetterCase: return "letter_case";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

HomeLayout::HomeLayout(Layout layout, const std::filesystem::path& base) : layout_(layout) {
  namespace fs = std::filesystem;
  switch (layout) {
    case Layout::UnderRoot:
      home_ = base / "home";
      env_["KELVOR_HOME"] = home_.string();
      for (const char* d : kDirectories) forms_[d] = (home_ / d).string();
      break;
    case Layout::DriveRoot:
    case Layout::DriveRootRelative:
      home_ = base / "drive";
      env_["KELVOR_DRIVE_D"] = home_.string();
      // Given as a host path, the home's DOS form is "D:"; without
      // KELVOR_HOME it is the current directory, D:'s root.
      if (layout == Layout::DriveRoot) env_["KELVOR_HOME"] = home_.string();
      for (const char* d : kDirectories) {
        // DriveRoot gives D:\in; DriveRootRelative gives the bare in, resolved against the
        // directory the run starts in.
        forms_[d] = layout == Layout::DriveRoot ? std::string("D:\\") + d : std::string(d);
      }
      break;
    case Layout::Native:
      // C: mapped elsewhere: the home lies under no drive.
      home_ = base / "home";
      // C: points at an empty sibling directory, so no mapped drive contains the home.
      fs::create_directories(base / "c");
      env_["KELVOR_DRIVE_C"] = (base / "c").string();
      env_["KELVOR_HOME"] = home_.string();
      for (const char* d : kDirectories) forms_[d] = (home_ / d).string();
      break;
    case Layout::Symlink:
      fs::create_directories(base / "real" / "home");
      // Throws if base/link already exists, so base must be fresh. home_ goes through the link, so
      // the test's writes and the server's D:\home paths reach the same real directory.
      fs::create_directory_symlink(base / "real", base / "link");
      home_ = base / "link" / "home";
      env_["KELVOR_DRIVE_D"] = (base / "link").string();
      for (const char* d : kDirectories) forms_[d] = std::string("D:\\home\\") + d;
      break;
    case Layout::LetterCase:
      home_ = base / "Home";
      env_["KELVOR_DRIVE_D"] = base.string();
      // D: is base itself, so this lower-case name must reach base/Home through
      // letter-case-insensitive lookup; the config forms are upper case, while disk_ gives the
      // case on disk (out is OUT, in is In).
      env_["KELVOR_HOME"] = "d:\\home";
      disk_ = {{"in", "In"}, {"out", "OUT"}, {"files", "Files"}, {"topics", "TOPICS"},
               {"tmp", "Tmp"}};
      for (const char* d : kDirectories) forms_[d] = "D:\\HOME\\" + Upper(d);
      break;
  }
  // Comes after the switch so that Host already applies disk_, creating base/Home/In rather than
  // base/Home/in.
  for (const char* d : kDirectories) fs::create_directories(Host(d));
}

std::filesystem::path HomeLayout::Host(const std::string& relative) const {
  if (relative.empty()) return home_;
  const std::size_t slash = relative.find_first_of("/\\");
  const std::string first = relative.substr(0, slash);
  const auto disk = disk_.find(first);
  std::filesystem::path path = home_ / (disk == disk_.end() ? first : disk->second);
  // Only the first component is renamed; under LetterCase, "in/sub/x.msg" becomes
  // home_/In/sub/x.msg.
  if (slash != std::string::npos) path /= relative.substr(slash + 1);
  return path;
}

}  // namespace netmail_test
