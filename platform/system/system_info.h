#pragma once
// System queries of the environment report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Kernel major version + minor version / 100 (Linux 6.1 gives 6.01).
double DosVersion();
// Memory available to the program, bytes.
std::int64_t FreeMemory();
// Stack limit, bytes.
std::int64_t StackMemory();
// Free expanded memory in kilobytes: never on this platform.
std::optional<std::int64_t> ExpandedMemoryKb();
// Machine name from uname ("x86_64").
std::string MachineName();
// Environment variable by exact name; empty when unset.
std::string Environment(std::string_view name);

}  // namespace platform
