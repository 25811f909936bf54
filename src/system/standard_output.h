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

// Standard output that carries information, not the program's work (the
// demo's seed and each screenshot's name and command): `text` is written and
// flushed, and a write that fails is said once in the process's life, as
// "<program>: cannot write standard output: <reason>" on stderr, and ends
// nothing. Needs ignoreBrokenPipes(), or a reader that has gone kills.
void printInformation(const char* program, const std::string& text);

// A write to a pipe whose reader has gone fails with EPIPE instead of
// ending the process with SIGPIPE: output nobody reads is a failed write
// like any other, and the program decides what that means.
void ignoreBrokenPipes();

}  // namespace sys
