#pragma once
// The demo's command line: opengl-sample [--seed N] [--avenues N]
// [--rings N] [--fullscreen] [--max-fps N] [--autopilot] [--renderer NAME],
// plus --help (-h) and --version. Read before any window or GL work.
#include <cstdint>
#include <string>

#include "city/city.h"
#include "cli/arguments.h"
#include "cli/option_table.h"
#include "render/renderer.h"

struct DemoOptions : cli::CommonOptions {
  LayoutChoice layout;
  bool fullscreen = false;
  RendererKind renderer = DefaultRenderer;
  // At most this many frames a second; 0: as many as the GL draws.
  uint32_t maxFramesPerSecond = 0;
  // The city flies itself from the start (app/autopilot.h).
  bool autopilot = false;
};

// Every option the demo takes: what it parses and what --help lists.
const cli::OptionTable<DemoOptions>& demoOptionTable();

// Throws cli::UsageError, naming the option, for anything it cannot take.
DemoOptions parseDemoOptions(int argc, const char* const* argv);

// The text --help prints.
std::string demoUsageText();
