#pragma once
// DOS paths on a Linux host: drive letters mapped through KELVOR_DRIVE_X,
// native paths starting with "/", "\" and "/" as separators, names found
// without regard to ASCII case, and the layer's own current drive and
// directory (DOS keeps one current directory per drive; so do we).
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Host root of drive `letter` (A..Z, either case): $KELVOR_DRIVE_X, for C:
// "/" when unset; nullopt for an unmapped drive. Read at every call.
std::optional<std::string> DriveRoot(char letter);

// The current drive: "C:" for a letter drive, "/" while a native path is current.
std::string CurrentDrive();
// The current directory of the current drive, in DOS form: "C:\FIDO\IN",
// "C:\" at a root, or a host form "/srv/x" for native paths under no drive.
std::string CurrentDirectory();

// CHDRIVE: takes the first character of `path` as the drive ("/" = native).
// Throws RuntimeError 68 (device unavailable) for an unmapped drive or an
// empty text, 71 when the mapped root is not an existing directory.
void ChangeDrive(std::string_view path);

// CHDIR: changes the current directory of the drive named in `path` (or of
// the current drive when it names none) without changing the current drive,
// as DOS does. Throws 76 when the directory does not exist, 68 for an
// unmapped drive, 70 when it cannot be entered.
void ChangeDirectory(std::string_view path);

// Resolves a DOS or native path to a host path. Every existing component is
// matched exactly, else ignoring ASCII case. Components that do not exist
// are kept as given (so a new file gets its name exactly as the program
// gives it). Throws 68 for an unmapped drive; never checks the last component.
std::string HostPath(std::string_view path);

// The host path `path` names when every component is taken exactly as
// written, without looking at the disk; nullopt for the null device and for
// a drive root. Throws 68 for an unmapped drive.
std::optional<std::string> ExactHostPath(std::string_view path);

// Whether `path` is relative: it names no drive (a letter and ":", or the
// "/" of a native path) and does not start at a root ("\FIDO"). Such a
// directory of the configuration lies in the home of the programs.
bool IsRelativePath(std::string_view path);

// `name` in `directory` (DOS or native path): the one way a directory and a
// name are joined. A separator ("/" for a native directory, "\" otherwise)
// is put between them unless the directory ends in one; a drive alone ("D:")
// names the drive's root, so it joins as "D:\name", never as the
// drive-relative "D:name". An empty directory leaves the name as it is.
std::string InDirectory(std::string_view directory, std::string_view name);

// Like HostPath but every component must exist: nullopt otherwise.
std::optional<std::string> ResolveExisting(std::string_view path);

// An existing path with its status from the same lookups (symbolic links
// followed; `followed` is false for a link that leads nowhere), so a test
// for a file and its length cost no more lookups than finding it.
struct ExistingPath {
  std::string hostPath;
  bool followed = false;
  struct stat status {};
};
std::optional<ExistingPath> InspectExisting(std::string_view path);
// The same into `existing`, whose host path keeps its room from one call to
// the next (for a caller looking at a thousand paths); false when there is
// none, `existing` then holding nothing of use.
bool InspectExisting(std::string_view path, ExistingPath& existing);

// The DOS form of an absolute host path: the mapped drive whose root is the
// longest prefix, "X:" + rest with "\" separators; the host form when under
// no mapped root.
std::string DosForm(std::string_view hostPath);

// The absolute DOS form of `path` against the current drive and directory
// (no file system access beyond the drive map).
std::string AbsoluteDosPath(std::string_view path);

// A host path that another program of the host gave (a mailer's SRIF, the
// lists it names), made absolute against the host's own current directory
// of this process (not the layer's DOS one), its bytes as given: "\" is
// part of a name there, and letter case counts.
std::string AbsoluteHostPath(std::string_view hostPath);

// Tells the name cache of the resolution that this program created
// (`present`) or removed the entry `hostPath`, so a directory the program
// writes into is not listed again for every new name. The cache also drops
// a directory whose modification time changed by another program's hand.
void NoteEntry(const std::string& hostPath, bool present);
// The same for a rename: `fromHostPath` gone, `toHostPath` present.
void NoteRename(const std::string& fromHostPath, const std::string& toHostPath);
// Drops what the name cache holds of the directory `hostDirectory`, for a
// program about to put many names into it: the next lookup that needs its
// names lists it again, instead of a look at it after every new name.
void ForgetListing(const std::string& hostDirectory);

// Tests reset the layer's state between cases: forget every drive's current
// directory and make the host process's current directory the current one.
void ResetCurrentDirectories();

}  // namespace platform
