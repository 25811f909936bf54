#pragma once
// The frame of a tool's main(): exit codes and messages the same for every
// tool, and the seed that is printed when the clock chose it.
#include <cstdint>
#include <functional>
#include <optional>

namespace tool {

// Exit code of a tool whose work failed for a reason other than its input.
constexpr int FailureExitCode = 1;

// Runs `body` and returns its exit code. A UsageError becomes
// "<toolName>: <message>" on standard error and UsageExitCode; any other
// exception the same line and FailureExitCode.
int runToolMain(const char* toolName, const std::function<int()>& body);

// The seed given or, without one, the current time in seconds, printed as
// "seed N" on standard output so that the same city can be asked for again.
uint32_t seedOrClock(const std::optional<uint32_t>& seed);

}  // namespace tool
