#pragma once
// The demo's command line: opengl-sample [--seed N] [--fullscreen], plus
// --help (-h) and --version. Read before any window or GL work.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"

namespace cli {

struct DemoOptions : CommonOptions {
  bool fullscreen = false;
};

// Throws UsageError, naming the option, for anything it cannot take.
DemoOptions parseDemoOptions(int argc, const char* const* argv);

// The text --help prints.
std::string demoUsageText();

}  // namespace cli
