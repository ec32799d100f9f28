#pragma once
// Joining a directory and a name into one path, and placing a name of the
// configuration in the home. Every path the server builds from a directory
// and a name goes through these two.
#include <string>
#include <string_view>

namespace server {

// `directory` + separator + `name`: "/" for a native directory (one that
// starts with "/"), "\" otherwise; no separator is doubled. A drive alone
// ("D:", the home at a drive's root) joins as "D:\name": the current
// directory of the drive never decides where the name lies.
std::string JoinPath(std::string_view directory, std::string_view name);

// A name of the configuration (a file of the home, a configured directory)
// placed against the home `pathMain`, so that it means the same whatever
// directory is current when it is used:
//   - a relative name ("kv.log", "netmail\in") lies in the home;
//   - a drive-relative name ("D:kv.log") is read as DOS reads it at the
//     start, after the home is entered: on the home's own drive it lies in
//     the home, on another drive at that drive's root;
//   - a name from a root ("D:\x", "\x", "/srv/x") stays as written.
std::string HomePath(std::string_view pathMain, std::string_view name);

}  // namespace server
