// Directory search, file lengths, deleting and renaming.
#include "platform/files/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"

namespace platform {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Splits a pattern into its directory part (with the separator) and its
// last component.
std::pair<std::string, std::string> SplitLast(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  if (cut == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

bool StatFollowing(const std::string& hostPath, struct stat& st) {
  return ::stat(hostPath.c_str(), &st) == 0;
}

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path.append(directory);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// Whether a listed entry is one the search returns. The entry type of the
// listing answers for plain files and directories; links (followed) and
// file systems that give no type need a stat.
bool Wanted(const std::string& directory, const dirent& entry, SearchKind kind,
            bool& typesListed) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type == DT_DIR) return kind == SearchKind::FilesAndDirectories;
  typesListed = false;
  struct stat st {};
  if (!StatFollowing(JoinHost(directory, entry.d_name), st)) return false;
  return S_ISREG(st.st_mode) || (kind == SearchKind::FilesAndDirectories && S_ISDIR(st.st_mode));
}

// NAME never replaces a file: the host refuses an existing target in the
// same step as the rename. A file system that cannot do that gets the test
// and the rename one after the other.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// A host name that the DOS side can take for one name: "\" separates the
// components of its paths and ":" ends a drive, so a name holding either
// would be read back as a path (a file of an area named
// "x\..\..\etc\passwd" would lead out of it). Such names are never
// handed over by a search: every name a listing gives is turned back into a
// path somewhere.
bool IsOneDosName(std::string_view name) {
  return name.find_first_of("\\:") == std::string_view::npos;
}

// Hands the names found to `take` in directory order until it returns false.
template <typename Take>
void Search(std::string_view pattern, SearchKind kind, bool& typesListed, Take take) {
  auto [directory, mask] = SplitLast(pattern);
  if (mask.empty()) mask.assign(1, '*');
  const bool everyName = mask == "*";  // a whole listing: no name to match
  const auto host = ResolveExisting(directory);
  if (!host) {
    if (directory.size() >= 2 && directory[1] == ':' && !DriveRoot(directory[0])) {
      HostPath(directory);  // throws: the drive does not exist
    }
    return;
  }
  DIR* dir = ::opendir(host->c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !IsOneDosName(name)) continue;
    if (!everyName && !WildcardMatch(mask, name)) continue;
    if (!Wanted(*host, *entry, kind, typesListed)) continue;
    if (!take(name)) break;
  }
  ::closedir(dir);
}

void SearchAll(std::string_view pattern, SearchKind kind, bool& typesListed,
               const std::function<void(std::string_view)>& take) {
  Search(pattern, kind, typesListed, [&](std::string_view name) {
    take(name);
    return true;
  });
}

std::vector<std::string> Collect(std::string_view pattern, SearchKind kind, std::size_t limit,
                                 bool& typesListed) {
  std::vector<std::string> names;
  if (limit == 0) return names;
  Search(pattern, kind, typesListed, [&](std::string_view name) {
    names.emplace_back(name);
    return names.size() < limit;
  });
  return names;
}

void ThrowMissing(std::string_view path) {
  // The host path names the missing piece: a missing directory is 76.
  const std::string host = HostPath(path);
  errno = ENOENT;
  ThrowFromErrno(host);
}

}  // namespace

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (GlobMatch(pattern, name)) return true;
  const bool nameHasDot = name.find('.') != std::string_view::npos;
  // "NAME.*" also finds "NAME", and "NAME." finds only names without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !nameHasDot) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  if (pattern.back() == '.' && !nameHasDot) {
    return GlobMatch(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

std::vector<std::string> SearchDirectory(std::string_view pattern, SearchKind kind,
                                         std::size_t limit) {
  bool typesListed = true;
  return Collect(pattern, kind, limit, typesListed);
}

void ForEachFound(std::string_view pattern, SearchKind kind,
                  const std::function<void(std::string_view)>& take) {
  bool typesListed = true;
  SearchAll(pattern, kind, typesListed, take);
}

void ForEachRegularFile(std::string_view directory, bool& typesListed,
                        const std::function<void(std::string_view)>& take) {
  typesListed = true;
  SearchAll(InDirectory(directory, ""), SearchKind::Files, typesListed, take);
}

bool IsDirectory(std::string_view path) {
  try {
    const auto entry = InspectExisting(path);
    return entry && entry->followed && S_ISDIR(entry->status.st_mode);
  } catch (const RuntimeError&) {
    return false;
  }
}

bool IsRegularFile(std::string_view path) {
  try {
    const auto entry = InspectExisting(path);
    return entry && entry->followed && S_ISREG(entry->status.st_mode);
  } catch (const RuntimeError&) {
    return false;
  }
}

std::optional<RegularFile> FindRegularFile(std::string_view path) {
  try {
    auto entry = InspectExisting(path);
    if (!entry || !entry->followed || !S_ISREG(entry->status.st_mode)) return std::nullopt;
    return RegularFile{std::move(entry->hostPath), static_cast<long long>(entry->status.st_size)};
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

std::optional<long long> RegularFileLength(std::string_view path) {
  const std::optional<RegularFile> file = FindRegularFile(path);
  if (!file) return std::nullopt;
  return file->length;
}

long long FileLength(std::string_view path) {
  const auto entry = InspectExisting(path);
  if (!entry || !entry->followed) ThrowMissing(path);
  if (S_ISDIR(entry->status.st_mode)) {
    errno = ENOENT;  // a directory is no file of that name
    ThrowFromErrno(entry->hostPath);
  }
  return static_cast<long long>(entry->status.st_size);
}

void DeleteFile(std::string_view path) {
  const auto [directory, last] = SplitLast(path);
  if (HasWildcard(last)) {
    const auto names = SearchDirectory(path);
    if (names.empty()) ThrowMissing(path);
    for (const auto& name : names) DeleteFile(directory + name);
    return;
  }
  const auto host = ResolveExisting(path);
  if (!host) ThrowMissing(path);
  struct stat st {};
  if (::lstat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ThrowFromErrno(*host);
  }
  if (::unlink(host->c_str()) != 0) ThrowFromErrno(*host);
  NoteEntry(*host, false);
}

void RenameFile(std::string_view from, std::string_view to) {
  const auto source = ResolveExisting(from);
  if (!source) ThrowMissing(from);
  const std::string target = HostPath(to);
  if (target == *source) return;  // a file renamed to itself stays as it is
  if (!RenameWithoutReplacing(*source, target)) ThrowFromErrno(target);
  NoteRename(*source, target);
}

void ReplaceFile(std::string_view from, std::string_view to) {
  const auto source = ResolveExisting(from);
  if (!source) ThrowMissing(from);
  const std::string target = HostPath(to);
  if (::rename(source->c_str(), target.c_str()) != 0) ThrowFromErrno(target);
  NoteRename(*source, target);
}

MoveResult MoveWithoutReplacing(const std::string& hostFrom, const std::string& hostTo) {
  const std::string& target = hostTo;
  if (RenameWithoutReplacing(hostFrom, target)) {
    NoteRename(hostFrom, target);
    return MoveResult::Moved;
  }
  const int error = errno;
  if (error == EEXIST || error == ENOTEMPTY) return MoveResult::TargetExists;
  struct stat st {};
  if (error == ENOENT && ::lstat(hostFrom.c_str(), &st) != 0 && errno == ENOENT) {
    return MoveResult::SourceMissing;
  }
  errno = error;
  ThrowFromErrno(target);
}

bool MakeDirectory(std::string_view path) {
  const std::string host = HostPath(path);
  if (::mkdir(host.c_str(), 0777) == 0) {
    NoteEntry(host, true);
    return true;
  }
  if (errno == EEXIST && IsDirectory(host)) return false;
  ThrowFromErrno(host);
}

void RemoveDirectory(std::string_view path) {
  const auto host = ResolveExisting(path);
  if (!host) ThrowMissing(path);
  if (::rmdir(host->c_str()) != 0) ThrowFromErrno(*host);
  NoteEntry(*host, false);
}

std::optional<FileIdentity> IdentityOf(std::string_view path) {
  const std::optional<ExistingPath> entry = InspectExisting(path);
  if (!entry || !entry->followed || !S_ISREG(entry->status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(entry->status.st_dev),
                      static_cast<std::uint64_t>(entry->status.st_ino),
                      static_cast<long long>(entry->status.st_size)};
}

}  // namespace platform
