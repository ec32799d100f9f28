// System queries of the environment report.
#include "platform/system/system_info.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {

double DosVersion() {
  utsname names{};
  if (::uname(&names) != 0) return 0.0;
  int major = 0;
  int minor = 0;
  // Only the leading numbers of the release count: "5.15.0-91" gives 5 + 15/100 = 5.15, and a
  // release with no leading number gives 0.
  if (std::sscanf(names.release, "%d.%d", &major, &minor) < 1) return 0.0;
  return major + minor / 100.0;
}

std::int64_t FreeMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::int64_t value = 0;
  std::string unit;
  // Each line is a key, a number and a unit; MemAvailable is in kilobytes. A missing file or key
  // falls to the free-pages count below.
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return static_cast<std::int64_t>(pages) * pageSize;
  return 0;
}

std::int64_t StackMemory() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0) return 0;
  // An unlimited stack is reported as INT64_MAX; 0 when the limit cannot be read.
  if (limit.rlim_cur == RLIM_INFINITY) return INT64_MAX;
  return static_cast<std::int64_t>(limit.rlim_cur);
}

std::optional<std::int64_t> ExpandedMemoryKb() { return std::nullopt; }

std::string MachineName() {
  utsname names{};
  if (::uname(&names) != 0) return {};
  return names.machine;
}

std::string Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace platform
