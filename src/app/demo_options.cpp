/*
 * Builds the demo's command line around one table, which both the parser and the help text read,
 * so an option added there is accepted and described together. Parsing starts from the defaults of
 * DemoOptions, and each entry's function writes its own field. The usage text puts handwritten
 * prose before and after the list generated from the table.
 */
#include "app/demo_options.h"

#include "city/layout_options.h"

using cli::Option;

namespace {

// Where --help's descriptions start.
constexpr size_t HelpColumn = 17;

// The default is named here in words, while the value used comes from DefaultRenderer: change the
// two together.
const char RendererHelp[] =
    "what draws the city: immediate (the default) sends every\n"
    "vertex each frame; retained draws the same pixels faster from\n"
    "buffers made once, and needs GLSL 1.50 and texture arrays\n"
    "(without them the demo says what is missing and exits with 2)";

}  // namespace

const cli::OptionTable<DemoOptions>& demoOptionTable() {
  // Built on the first call and kept to the end of the program, so the reference returned stays
  // valid for every caller.
  static const cli::OptionTable<DemoOptions> table{
      cli::joined<DemoOptions>({
          {cli::seedEntry<DemoOptions>(
              "seed of the city, 0 to 4294967295 (default: the current\n"
              "time); the seed is printed as \"seed N\" on standard output")},
          layoutEntries<DemoOptions>(),
          {
              {"--fullscreen", nullptr, "fill the whole desktop instead of an 800 x 600 window",
               [](DemoOptions& options, const Option&) { options.fullscreen = true; }},
              {"--max-fps", "N",
               "draw at most N frames a second, waiting before a frame that\n"
               "would come sooner, so that the keys (which act once a frame)\n"
               "move alike on every machine that keeps up (default 0: no\n"
               "wait, as many frames as the GL draws)",
               [](DemoOptions& options, const Option& option) {
                 // 0 is a valid value and means no pacing: frameWait() turns it into an empty
                 // function before FramePace could divide by it.
                 options.maxFramesPerSecond = cli::parseUnsigned(option.name, option.value);
               }},
              {"--autopilot", nullptr,
               "start in flight: the city flies itself (Space stops and\n"
               "starts it)",
               [](DemoOptions& options, const Option&) { options.autopilot = true; }},
              {"--renderer", "NAME", RendererHelp,
               [](DemoOptions& options, const Option& option) {
                 // The result is cast without a check, so what parseChoice yields for a name in
                 // rendererNames() must be the number of its RendererKind.
                 options.renderer = static_cast<RendererKind>(
                     cli::parseChoice(option.name, option.value, rendererNames()));
               }},
              cli::helpEntry<DemoOptions>(),
              cli::versionEntry<DemoOptions>(),
          },
      }),
      HelpColumn};
  return table;
}

// A field whose option is absent keeps its default. A cli::UsageError passes through to the
// caller, and --help and --version only come back in the options: printing and exiting are left to
// main.
DemoOptions parseDemoOptions(int argc, const char* const* argv) {
  DemoOptions options;
  cli::parseOptions(demoOptionTable(), options, argc, argv);
  return options;
}

// Only the option list follows the table. The synopsis at the top, the keys, the mouse steps and
// the exit codes are plain text, so a new option or a changed key has to be entered here by hand
// as well.
std::string demoUsageText() {
  return "usage: opengl-sample [--seed N] [--avenues N] [--rings N] [--fullscreen]\n"
         "                     [--max-fps N] [--autopilot] [--renderer NAME]\n"
         "Generates a city procedurally and lets you fly through it with the keyboard\n"
         "and the mouse.\n" +
         cli::optionHelp(demoOptionTable()) +
         "Keys (by their place on a US keyboard, under any layout), while held:\n"
         "  W/S, A/D and R/F move the city along y, x and z;\n"
         "  I/K, J/L and U/O turn the view about y, x and z;\n"
         "  Space starts the flight through the streets, and stops it; a move or turn\n"
         "  key, a drag or the wheel takes the camera over, and Space gives it back:\n"
         "  the flight resumes where it stopped. In fullscreen the pointer hides while\n"
         "  the city flies; a key, a mouse button, the wheel or a move of the pointer\n"
         "  shows it again.\n"
         "  F12 saves the next frame drawn, the one after the frame on screen, as\n"
         "  opengl-sample-SEED-N.png in the current folder and prints a city-snapshot\n"
         "  command that draws it again.\n"
         "Esc closes the window, fullscreen too.\n"
         "Mouse: a drag with the left button turns the view, the scene following the\n"
         "  pointer: sideways about y (as I/K), up and down about x (as J/L), half a\n"
         "  turn across the window; the wheel moves the city along z (as R/F), ten\n"
         "  steps a notch, up bringing it nearer. Keys and mouse add up.\n"
         "Without --seed the seed is the clock's second (the Unix time), so two starts\n"
         "in the same second give the same city.\n"
         "Exit codes: 1 the window was closed or Esc pressed (or SIGINT, SIGTERM,\n"
         "  SIGHUP or another signal that ends a program without a core came);\n"
         "  2 it could not start, or the display went away (one line on standard\n"
         "  error says why).\n";
}
