#pragma once
// The demo's command line: opengl-sample [--seed N] [--fullscreen], plus
// --help (-h) and --version. Read before any window or GL work.
#include <cstdint>
#include <optional>
#include <string>

namespace cli {

struct DemoOptions {
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  std::optional<uint32_t> seed;  // none: the clock's second
};

// Throws UsageError, naming the option, for anything it cannot take.
DemoOptions parseDemoOptions(int argc, const char* const* argv);

// The text --help prints.
std::string demoUsageText();

}  // namespace cli
