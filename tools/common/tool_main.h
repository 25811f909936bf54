#pragma once
// The frame of a tool's main(): the same start-up, exit codes and messages
// for every tool, and the seed that is printed when the clock chose it.
//
// Exit codes:
//   0        done
//   1        the output could not be written (a full disk, out of blocks or
//            inodes, found before the work too; a file-size limit, an I/O
//            error, the folder gone or the name taken meanwhile; a closed or
//            full standard output, or a pipe nobody reads: SIGPIPE is
//            ignored)
//   2        bad input, a target that is refused, no offscreen GL context,
//            out of memory
//   128 + N  stopped by signal N (any whose default action ends the process,
//            see stop_signals.h): nothing written
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tool {

constexpr int ExitWriteFailed = 1;
constexpr int ExitRefused = 2;

// Every tool's --help says how the file is written; the exit codes that
// follow are each tool's own.
extern const char FilesText[];

// The tool could not set up what it works in (the offscreen GL context).
class StartupFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes the stop signals (before anything else), holds descriptors 0 to 2,
// runs `body` and returns its exit code, each failure as "<toolName>:
// <message>" (one line) on standard error and its code above. After a
// success, standard output must have been written and closed without
// error, or the tool fails.
int runToolMain(const char* toolName, const std::function<int()>& body);

// Writes the finished output to the file at `path` (sys::writeWholeFile).
// The target was checked before the work; refused now, it changed during
// the work, and the output is one that could not be written (exit 1).
void writeOutputFile(const std::string& path, const std::string& bytes);

// Appends bytes to the output file.
using WriteBytes = std::function<void(const char* data, size_t size)>;

// The same for output made in pieces, so that it need not be whole in
// memory first: `produce` hands each piece, in order, to the function it is
// given.
void writeOutputFile(const std::string& path, const std::function<void(const WriteBytes&)>& produce);

// The seed given or, without one, the current time in seconds, printed as
// "seed N" on `stream` (standard output, unless that carries the picture),
// followed by `layoutArguments` (" --avenues 12", "" for the default
// layout), so that the same city can be asked for again. Throws
// sys::WriteFailure when the line cannot be written.
uint32_t seedOrClock(const std::optional<uint32_t>& seed, FILE* stream = stdout,
                     const std::string& layoutArguments = "");

}  // namespace tool
