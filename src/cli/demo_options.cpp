/*
 * Turns the demo's command line into a DemoOptions and holds the text that --help prints.
 * splitOptions checks the arguments against a fixed list of names, and each option it returns goes
 * first to takeCommonOption; what that does not take sets fullscreen.
 */
#include "cli/demo_options.h"

#include <vector>

#include "cli/arguments.h"

namespace cli {

DemoOptions parseDemoOptions(int argc, const char* const* argv) {
  const std::vector<Option> given = splitOptions(
      argc, argv,
      {{"--help", false}, {"--version", false}, {"--fullscreen", false}, {"--seed", true}});
  DemoOptions options;
  for (const Option& option : given) {
    // The common options must be tried first, since whatever is left turns fullscreen on without a
    // look at its name. A name added to the list above needs its own branch before that
    // assignment, or giving it would switch to fullscreen.
    if (takeCommonOption(options, option)) continue;
    options.fullscreen = true;  // the one other name splitOptions lets through
  }
  return options;
}

std::string demoUsageText() {
  // Written by hand, not built from the list in parseDemoOptions, so an option added there has to
  // be added here too.
  return "usage: opengl-sample [--seed N] [--fullscreen]\n"
         "Generates a city procedurally and lets you fly through it with the keyboard.\n"
         "  --seed N       seed of the city, 0 to 4294967295 (default: the current\n"
         "                 time); the seed is printed as \"seed N\" on standard output\n"
         "  --fullscreen   fill the whole desktop instead of an 800 x 600 window\n"
         "  -h, --help     this text\n"
         "  --version      the program's name and version\n"
         "Keys, while held: W/S, A/D and R/F move the city along y, x and z;\n"
         "  I/K, J/L and U/O turn the view about y, x and z;\n"
         "  F12 saves the next frame drawn, the one after the frame on screen, as\n"
         "  opengl-sample-SEED-N.png in the current folder and prints a city-snapshot\n"
         "  command that draws it again.\n"
         "Without --seed the seed is the clock's second (the Unix time), so two starts\n"
         "in the same second give the same city.\n"
         "Exit codes: 1 the window was closed (or SIGINT, SIGTERM or SIGHUP came);\n"
         "  2 it could not start (one line on standard error says why).\n";
}

}  // namespace cli
