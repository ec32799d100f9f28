#pragma once
// Where a server home stands and how its kelvor.cfg names its directories:
// the same table as home_kit.LAYOUTS of the black-box scripts. Each layout
// makes the home's directories (in, out, files, topics, tmp) and tells the
// host path of a name in the home, the environment a run needs and the form
// kelvor.cfg gives each directory.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace netmail_test {

enum class Layout {
  UnderRoot,          // a directory under C:'s root (the host's /), host paths in kelvor.cfg
  DriveRoot,          // the root of D: itself, directories as D:\in
  DriveRootRelative,  // the root of D:, directories relative (in), no KELVOR_HOME
  Native,             // under no mapped drive, host paths in kelvor.cfg
  Symlink,            // D: is a symbolic link, the home D:\home through it, no KELVOR_HOME
  LetterCase,         // directories on the disk in other letter case than kelvor.cfg
};

const std::vector<Layout>& AllLayouts();
std::string LayoutName(Layout layout);

class HomeLayout {
 public:
  // Makes the home of `layout` inside the existing directory `base`.
  HomeLayout(Layout layout, const std::filesystem::path& base);

  Layout layout() const { return layout_; }
  // The host directory of the home, where runs start.
  const std::filesystem::path& home() const { return home_; }
  // The host path of `relative`, its first component a directory of the
  // home as the program names it ("out/1.msg") or a file of the home.
  std::filesystem::path Host(const std::string& relative) const;
  // KELVOR_HOME and the drive variables of the layout.
  const std::map<std::string, std::string>& env() const { return env_; }
  // How kelvor.cfg names the directory `name` ("in", "out", ...).
  std::string ConfigForm(const std::string& name) const { return forms_.at(name); }

 private:
  Layout layout_;
  std::filesystem::path home_;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::string> disk_;  // directory name -> name on the disk
  std::map<std::string, std::string> forms_;
};

}  // namespace netmail_test
