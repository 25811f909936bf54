#pragma once
// Writing to descriptors and standard output with every error noticed.
#include <cstddef>
#include <string>

namespace sys {

// Writes all of `data`, resuming after interruptions. Returns 0, or the
// errno of the write that failed.
int writeAll(int descriptor, const void* data, size_t size);

// Flushes stdout; returns "" or the system's reason it failed (also for an
// earlier write that failed).
std::string flushStandardOutput();

// Flushes and closes stdout, for the end of main: returns "" or the
// system's reason, so that output lost to a closed or full standard output
// is not reported as success.
std::string closeStandardOutput();

}  // namespace sys
