// Limits of the host process set once at start: the soft limit of open files raised to the hard
// one (every page connection and served file takes a descriptor), and a write beyond the file
// size limit failing with an error instead of ending the process.
#pragma once

#include <cstdint>

namespace lw {

// Raises the soft limit of open files to the hard limit; returns the soft limit in force after.
std::uint64_t RaiseOpenFileLimit();

// Ignores SIGXFSZ: a write past the file size limit then fails with EFBIG ("File too large"),
// which the writer reports like any other failed write, and the old file stays.
void IgnoreFileSizeSignal();

} // namespace lw
