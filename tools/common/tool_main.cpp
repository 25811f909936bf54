#include "common/tool_main.h"

#include <ctime>
#include <exception>
#include <iostream>

#include "common/arguments.h"

namespace tool {

int runToolMain(const char* toolName, const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& error) {
    std::cerr << toolName << ": " << error.what() << "\n";
    return UsageExitCode;
  } catch (const std::exception& error) {
    std::cerr << toolName << ": " << error.what() << "\n";
    return FailureExitCode;
  }
}

uint32_t seedOrClock(const std::optional<uint32_t>& seed) {
  if (seed) return *seed;
  const uint32_t clock = static_cast<uint32_t>(std::time(nullptr));
  std::cout << "seed " << clock << std::endl;
  return clock;
}

}  // namespace tool
