#pragma once
// Advice to the host about memory the program is about to fill.

#include <cstddef>

namespace platform {

// Asks the host to back the whole pages of [data, data + size) with large
// pages as they are first written: a block of many megabytes is then made
// ready a few faults at a time instead of one fault per 4 KB page. Only
// advice: where the host has no large pages, nothing changes.
void PreferLargePages(void* data, std::size_t size);

}  // namespace platform
