// DOS paths on the host: the drive map, the per-drive current directories
// and the case-insensitive resolution of names.
#include "platform/files/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <optional>
#include <unordered_map>

#include "platform/files/runtime_error.h"

namespace platform {

namespace {

constexpr char kNative = '/';  // the drive of native paths: the host root

using Components = std::vector<std::string>;

struct AbsolutePath {
  char drive;  // 'A'..'Z' or kNative
  Components components;
};

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string DriveName(char drive) {
  return drive == kNative ? std::string(1, kNative) : std::string{drive, ':'};
}

// The host root of drive `letter` as the environment holds it (no copy);
// nullptr for an unmapped drive.
const char* DriveRootText(char letter) {
  const char upper = UpperAscii(letter);
  if (upper < 'A' || upper > 'Z') return nullptr;
  char variable[] = "KELVOR_DRIVE_X";
  variable[sizeof variable - 2] = upper;
  if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  return upper == 'C' ? "/" : nullptr;
}

// A root without its trailing slashes ("/" stays "/").
std::string_view CleanRoot(std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  return root;
}

// The host root of a drive key; throws 68 for an unmapped drive.
std::string RootOf(char drive) {
  if (drive == kNative) return "/";
  const auto root = DriveRoot(drive);
  if (!root) throw RuntimeError(err::kDeviceUnavailable, DriveName(drive), 0, "drive not mapped");
  return std::string(CleanRoot(*root));
}

// Appends the components of `text` to `out`, applying "." and "..".
void AppendComponents(std::string_view text, Components& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > i) {
      const std::string_view part = text.substr(i, end - i);
      if (part == "..") {
        if (!out.empty()) out.pop_back();
      } else if (part != ".") {
        out.emplace_back(part);
      }
    }
    i = end;
  }
}

std::string HostCwd() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The layer's current drive and the current directory of every drive.
struct CurrentState {
  char drive = 'C';
  std::array<Components, 27> directories;  // 'A'..'Z', then the native drive

  static std::size_t Slot(char which) {
    return which == kNative ? 26u : static_cast<std::size_t>(which - 'A');
  }
  Components& DirectoryOf(char which) { return directories[Slot(which)]; }
  void Reset() {
    for (auto& d : directories) d.clear();
    const std::string cwd = HostCwd();
    const std::string dos = DosForm(cwd);
    if (dos.size() >= 2 && dos[1] == ':') {
      drive = dos[0];
      AppendComponents(std::string_view(dos).substr(2), DirectoryOf(drive));
    } else {
      drive = kNative;
    }
    // The native drive starts in the host's current directory.
    Components native;
    AppendComponents(cwd, native);
    DirectoryOf(kNative) = native;
  }
};

CurrentState& State() {
  static CurrentState state = [] {
    CurrentState s;
    s.Reset();
    return s;
  }();
  return state;
}

// The absolute form of a DOS or native path: drive and components.
AbsolutePath Absolute(std::string_view path) {
  // A name with a NUL byte in it would name another file on the host.
  if (path.find('\0') != std::string_view::npos) {
    throw RuntimeError(err::kBadFileName, {}, 0, "NUL byte in a file name");
  }
  CurrentState& state = State();
  AbsolutePath result{state.drive, {}};
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
    result.drive = UpperAscii(path[0]);
    rest = path.substr(2);
  } else if (!path.empty() && path[0] == '/') {
    result.drive = kNative;
  }
  if (rest.empty() || !IsSeparator(rest[0])) {
    result.components = state.DirectoryOf(result.drive);
  }
  AppendComponents(rest, result.components);
  return result;
}

std::string Join(const std::string& base, const std::string& name) {
  return base == "/" ? "/" + name : base + "/" + name;
}

bool EntryExists(const std::string& hostPath) {
  struct stat st {};
  return ::lstat(hostPath.c_str(), &st) == 0;
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names of directories already listed, kept while the directory is unchanged
// (same inode and modification time) or changed only by this program, so a
// name that is not on the disk exactly (a reply about to be written) does
// not cost a listing of a directory of thousands of messages every time.
struct ListedDirectory {
  ino_t inode = 0;
  struct timespec modified {};
  std::unordered_map<std::string, std::vector<std::string>> byUpper;  // in directory order
};

std::unordered_map<std::string, ListedDirectory>& Listed() {
  static std::unordered_map<std::string, ListedDirectory> listed;
  return listed;
}

std::string UpperText(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperAscii(c);
  return u;
}

bool Unchanged(const ListedDirectory& d, const struct stat& st) {
  return d.inode == st.st_ino && d.modified.tv_sec == st.st_mtim.tv_sec &&
         d.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// The name in directory `base` (whose status is `st`) that equals `name`
// ignoring ASCII case, for a name that does not exist exactly.
std::optional<std::string> FindListed(const std::string& base, const struct stat& st,
                                      const std::string& name) {
  ListedDirectory& d = Listed()[base];
  if (!Unchanged(d, st)) {
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr) {
      Listed().erase(base);
      return std::nullopt;
    }
    d.byUpper.clear();
    while (const dirent* entry = ::readdir(dir)) {
      d.byUpper[UpperText(entry->d_name)].push_back(entry->d_name);
    }
    ::closedir(dir);
    d.inode = st.st_ino;
    d.modified = st.st_mtim;
  }
  const auto found = d.byUpper.find(UpperText(name));
  if (found == d.byUpper.end() || found->second.empty()) return std::nullopt;
  return found->second.front();
}

std::optional<std::string> FindEntry(const std::string& base, const std::string& name) {
  if (EntryExists(Join(base, name))) return name;
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return FindListed(base, st, name);
}

struct Resolution {
  std::string hostPath;
  Components resolved;  // the components with their names as found
  bool complete = true;  // every component exists
  bool statusKnown = false;  // `status` holds the lstat of hostPath
  struct stat status {};

  // The status of hostPath with links followed: the lookup's own look at
  // the last component answers unless it saw a link. False when there is
  // none (a link that leads nowhere).
  bool Followed(struct stat& st) const {
    if (statusKnown && !S_ISLNK(status.st_mode)) {
      st = status;
      return true;
    }
    return ::stat(hostPath.c_str(), &st) == 0;
  }
};

// The same as joining one component after the other, in one string.
std::string JoinAll(const std::string& root, const Components& components, std::size_t count) {
  std::size_t length = root.size();
  for (std::size_t i = 0; i < count; ++i) length += 1 + components[i].size();
  std::string path;
  path.reserve(length);
  path = root;
  for (std::size_t i = 0; i < count; ++i) {
    if (path != "/") path += '/';
    path += components[i];
  }
  return path;
}

// Most paths are written in the letter case they have on the disk: when the
// whole path exists exactly, or its directory does, the component-by-component
// search would find the same names, so one or two lookups answer instead of
// one per component.
// The lookup of the whole path also answers what callers ask next (does it
// exist, is it a file, how long is it), so it is kept with the resolution.
// `exactMissing`: the whole path is known not to exist as written.
std::optional<Resolution> ResolveExactly(const std::string& root, const Components& components,
                                         bool exactMissing) {
  if (components.empty()) return std::nullopt;
  Resolution r{JoinAll(root, components, components.size()), components, true};
  if (!exactMissing && ::lstat(r.hostPath.c_str(), &r.status) == 0) {
    r.statusKnown = true;
    return r;
  }
  const std::string parent = JoinAll(root, components, components.size() - 1);
  struct stat parentStatus {};
  if (::stat(parent.c_str(), &parentStatus) != 0 || !S_ISDIR(parentStatus.st_mode)) {
    // Let the walk find which component differs in case or is missing.
    if (components.size() > 1) return std::nullopt;
    r.complete = false;
    return r;
  }
  const std::optional<std::string> found = FindListed(parent, parentStatus, components.back());
  if (found) r.resolved.back() = *found;
  r.complete = found.has_value();
  r.hostPath = Join(parent, r.resolved.back());
  return r;
}

Resolution Resolve(const std::string& root, const Components& components,
                   bool exactMissing = false) {
  if (auto exact = ResolveExactly(root, components, exactMissing)) return std::move(*exact);
  Resolution r{root, {}, true};
  for (const auto& name : components) {
    std::optional<std::string> found;
    if (r.complete) found = FindEntry(r.hostPath, name);
    if (!found) r.complete = false;
    const std::string& actual = found ? *found : name;
    r.hostPath = Join(r.hostPath, actual);
    r.resolved.push_back(actual);
  }
  return r;
}

bool NamesNullDevice(const Components& components) {
  return !components.empty() && SameIgnoringAsciiCase(components.back(), "nul");
}

std::string DosText(char drive, const Components& components) {
  if (drive == kNative) {
    std::string text;
    for (const auto& c : components) text += "/" + c;
    return text.empty() ? "/" : text;
  }
  std::string text = DriveName(drive);
  if (components.empty()) return text + "\\";
  for (const auto& c : components) text += "\\" + c;
  return text;
}

}  // namespace

std::optional<std::string> DriveRoot(char letter) {
  const char* root = DriveRootText(letter);
  if (root == nullptr) return std::nullopt;
  return std::string(root);
}

std::string CurrentDrive() { return DriveName(State().drive); }

std::string CurrentDirectory() {
  CurrentState& state = State();
  return DosText(state.drive, state.DirectoryOf(state.drive));
}

void ChangeDrive(std::string_view path) {
  if (path.empty()) throw RuntimeError(err::kDeviceUnavailable, {}, 0, "no drive named");
  char drive = 0;
  if (path[0] == '/') {
    drive = kNative;
  } else if (IsLetter(path[0])) {
    drive = UpperAscii(path[0]);
  } else {
    throw RuntimeError(err::kDeviceUnavailable, std::string(1, path[0]), 0, "not a drive");
  }
  // As on DOS, making the current drive current again asks nothing of the
  // disk (a run enters a thousand directories of one drive at start).
  if (drive == State().drive) return;
  const std::string root = RootOf(drive);
  if (!IsHostDirectory(root)) {
    throw RuntimeError(err::kDiskNotReady, DriveName(drive), 0, root + ": drive root missing",
                       root);
  }
  State().drive = drive;
}

void ChangeDirectory(std::string_view path) {
  const AbsolutePath target = Absolute(path);
  const std::string root = RootOf(target.drive);
  const Resolution r = Resolve(root, target.components);
  struct stat st {};
  if (!r.complete || !r.Followed(st) || !S_ISDIR(st.st_mode)) {
    throw RuntimeError(err::kPathNotFound, DriveName(target.drive), 0,
                       r.hostPath + ": no such directory", r.hostPath);
  }
  if (::access(r.hostPath.c_str(), X_OK) != 0) {
    throw RuntimeError(err::kPermissionDenied, DriveName(target.drive), errno,
                       r.hostPath + ": cannot enter", r.hostPath);
  }
  State().DirectoryOf(target.drive) = r.resolved;
}

std::string HostPath(std::string_view path) {
  const AbsolutePath target = Absolute(path);
  if (NamesNullDevice(target.components)) return "/dev/null";
  return Resolve(RootOf(target.drive), target.components).hostPath;
}

bool IsRelativePath(std::string_view path) {
  if (path.empty() || IsSeparator(path[0])) return false;
  return !(path.size() >= 2 && path[1] == ':' && IsLetter(path[0]));
}

std::string InDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty()) return std::string(name);
  // A drive alone ("D:") is its root here: "D:" + "x" read the DOS way would
  // name "x" in whatever directory is current on D: at the moment of use.
  if (!IsSeparator(path.back())) path += path.front() == '/' ? '/' : '\\';
  return path + std::string(name);
}

std::optional<std::string> ExactHostPath(std::string_view path) {
  const AbsolutePath target = Absolute(path);
  if (target.components.empty() || NamesNullDevice(target.components)) return std::nullopt;
  return JoinAll(RootOf(target.drive), target.components, target.components.size());
}

namespace {

// The host path of `path` with every component taken as written, joined in
// one string with no list of components: for the common path that needs
// nothing else (a mapped drive, no "." or "..", not the null device); a
// relative one is joined to the current directory as it was found when
// entered. False for a path of another kind.
bool JoinWritten(std::string_view path, std::string& host) {
  CurrentState& state = State();
  char drive = state.drive;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
    drive = UpperAscii(path[0]);
    rest.remove_prefix(2);
  } else if (!path.empty() && path[0] == '/') {
    drive = kNative;
  }
  const char* mapped = drive == kNative ? "/" : DriveRootText(drive);
  if (mapped == nullptr) return false;
  const std::string_view root = CleanRoot(mapped);
  const Components* current = nullptr;
  std::size_t length = root.size() + 1 + rest.size();
  if (rest.empty() || !IsSeparator(rest[0])) {
    current = &state.DirectoryOf(drive);
    for (const std::string& name : *current) length += 1 + name.size();
  }
  // Written in place into room made once; cut to its length at the end.
  host.resize(length);
  char* out = host.data();
  std::memcpy(out, root.data(), root.size());
  out += root.size();
  bool atRoot = root.size() == 1 && root[0] == '/';
  std::string_view last;
  const auto add = [&out, &atRoot, &last](std::string_view name) {
    if (!atRoot) *out++ = '/';
    atRoot = false;
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    last = name;
  };
  if (current != nullptr) {
    for (const std::string& name : *current) add(name);
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    const std::string_view part = rest.substr(start, i - start);
    start = i + 1;
    if (part.empty()) continue;
    if (part == "." || part == "..") return false;
    add(part);
  }
  host.resize(static_cast<std::size_t>(out - host.data()));
  return !last.empty() && !SameIgnoringAsciiCase(last, "nul");
}

// Resolves a path all of whose components exist into `r`; false when one
// is missing. `r.hostPath` keeps its room for the path joined as written;
// `r.resolved` is left empty: its callers want the host path and status only.
bool ResolveWhole(std::string_view path, Resolution& r) {
  if (path.find('\0') != std::string_view::npos) return false;
  // Most paths are on the disk as written: one look at the whole path
  // answers, and the search below runs only when it finds nothing.
  const bool joined = JoinWritten(path, r.hostPath);
  if (joined && ::lstat(r.hostPath.c_str(), &r.status) == 0) {
    r.statusKnown = true;
    return true;
  }
  const AbsolutePath target = Absolute(path);
  if (NamesNullDevice(target.components)) {
    r = Resolution{"/dev/null", target.components, true};
    return true;
  }
  const std::optional<std::string> mapped =
      target.drive == kNative ? std::optional<std::string>("/") : DriveRoot(target.drive);
  if (!mapped) return false;
  const std::string root(CleanRoot(*mapped));
  r = Resolve(root, target.components, joined);
  if (!r.complete) return false;
  // A component found in it proves the root a directory; the root alone
  // is checked here.
  return !target.components.empty() || IsHostDirectory(root);
}

}  // namespace

std::optional<std::string> ResolveExisting(std::string_view path) {
  Resolution r;
  if (!ResolveWhole(path, r)) return std::nullopt;
  return std::move(r.hostPath);
}

std::optional<ExistingPath> InspectExisting(std::string_view path) {
  ExistingPath existing;
  if (!InspectExisting(path, existing)) return std::nullopt;
  return existing;
}

bool InspectExisting(std::string_view path, ExistingPath& existing) {
  Resolution r;
  r.hostPath.swap(existing.hostPath);  // its room is used again
  const bool found = ResolveWhole(path, r);
  if (found) {
    existing.followed = r.Followed(existing.status);
    // A link that leads nowhere has no status: none of an earlier path stays.
    if (!existing.followed) existing.status = {};
  }
  existing.hostPath.swap(r.hostPath);
  return found;
}

std::string DosForm(std::string_view hostPath) {
  Components components;
  AppendComponents(hostPath, components);
  char bestDrive = 0;
  std::size_t bestLength = 0;
  const auto consider = [&](char letter, const std::string& root) {
    Components rootComponents;
    AppendComponents(root, rootComponents);
    if (rootComponents.size() > components.size()) return;
    if (!std::equal(rootComponents.begin(), rootComponents.end(), components.begin())) return;
    if (bestDrive == 0 || rootComponents.size() > bestLength) {
      bestDrive = letter;
      bestLength = rootComponents.size();
    }
  };
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto root = DriveRoot(letter);
    if (!root || root->empty() || (*root)[0] != '/') continue;
    consider(letter, *root);
    // A root given through a symbolic link also covers the real directory.
    if (char* real = ::realpath(root->c_str(), nullptr)) {
      consider(letter, real);
      std::free(real);
    }
  }
  if (bestDrive == 0) return DosText(kNative, components);
  return DosText(bestDrive, Components(components.begin() + static_cast<long>(bestLength),
                                       components.end()));
}

std::string AbsoluteDosPath(std::string_view path) {
  const AbsolutePath target = Absolute(path);
  return DosText(target.drive, target.components);
}

std::string AbsoluteHostPath(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.front() == '/') return std::string(hostPath);
  std::string cwd = HostCwd();
  if (cwd.back() != '/') cwd += '/';
  return cwd + std::string(hostPath);
}

void ResetCurrentDirectories() { State().Reset(); }

namespace {

std::pair<std::string, std::string> SplitHost(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// Puts `name` into (or takes it out of) the listed names of a directory;
// false when the list already said so and the directory did not change.
bool NoteName(ListedDirectory& d, const std::string& name, bool present) {
  auto& names = d.byUpper[UpperText(name)];
  const auto at = std::find(names.begin(), names.end(), name);
  if (present == (at != names.end())) return false;
  if (present) names.push_back(name);
  if (!present) names.erase(at);
  return true;
}

// Takes the directory's new modification time after this program's own
// change. A change another program made in the same instant goes unseen
// until the directory changes again; it can only hide a name that differs
// in letter case, because an exact name is always tried on the disk first.
void TakeOwnChange(const std::string& base) {
  const auto it = Listed().find(base);
  if (it == Listed().end()) return;
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0) {
    Listed().erase(it);
    return;
  }
  it->second.modified = st.st_mtim;
}

}  // namespace

void NoteEntry(const std::string& hostPath, bool present) {
  const auto [base, name] = SplitHost(hostPath);
  const auto it = Listed().find(base);
  if (base.empty() || it == Listed().end()) return;
  // Opening a file that was there already changes no directory.
  if (NoteName(it->second, name, present)) TakeOwnChange(base);
}

void NoteRename(const std::string& fromHostPath, const std::string& toHostPath) {
  const auto [fromBase, fromName] = SplitHost(fromHostPath);
  const auto [toBase, toName] = SplitHost(toHostPath);
  if (fromBase != toBase) {
    NoteEntry(fromHostPath, false);
    NoteEntry(toHostPath, true);
    return;
  }
  const auto it = Listed().find(fromBase);
  if (fromBase.empty() || it == Listed().end()) return;
  NoteName(it->second, fromName, false);
  NoteName(it->second, toName, true);
  TakeOwnChange(fromBase);  // one look at the directory for both names
}

void ForgetListing(const std::string& hostDirectory) { Listed().erase(hostDirectory); }

}  // namespace platform
