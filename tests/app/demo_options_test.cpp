/*
 * Checks how the demo's command line becomes a DemoOptions, and the exact wording of its refusals
 * and usage text, all within the test process. Accepted lines go through parse and are checked
 * field by field; refused ones go through usageMessage, which gives the error text to compare. One
 * test walks the program's own option table, so an option added there is covered without a change
 * here.
 */
#include "app/demo_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/usage_message.h"

namespace {

// Puts the program name in front, as argv has it, so parse({}) passes a count of 1. The vector is
// taken by value, which leaves the caller's words as they were.
DemoOptions parse(std::vector<const char*> words) {
  words.insert(words.begin(), "opengl-sample");
  return parseDemoOptions(static_cast<int>(words.size()), words.data());
}

std::string usageMessage(const std::vector<const char*>& words) {
  return test_support::usageMessage([&] { parse(words); });
}

TEST(DemoOptions, NoArgumentsIsTheClockSeedInAWindow) {
  const DemoOptions options = parse({});
  // Zero is a seed a user may give, so "no seed" has to be an empty optional, not 0.
  EXPECT_FALSE(options.seed.has_value());
  EXPECT_FALSE(options.fullscreen || options.autopilot || options.help || options.version);
  EXPECT_EQ(options.maxFramesPerSecond, 0u);
  EXPECT_EQ(options.renderer, RendererKind::Immediate);
}

TEST(DemoOptions, ReadsEveryOption) {
  EXPECT_EQ(parse({"--seed", "2026"}).seed, 2026u);
  // The largest 32-bit unsigned value is still accepted; one more, 4294967296, is refused in the
  // table of errors below.
  EXPECT_EQ(parse({"--seed=4294967295"}).seed, 4294967295u);
  EXPECT_EQ(parse({"--seed", "0", "--fullscreen"}).seed, 0u);
  EXPECT_TRUE(parse({"--fullscreen"}).fullscreen);
  EXPECT_TRUE(parse({"--autopilot"}).autopilot);
  EXPECT_FALSE(parse({"--fullscreen"}).autopilot);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(parse({"--max-fps", "60"}).maxFramesPerSecond, 60u);
  EXPECT_EQ(parse({"--max-fps=0", "--fullscreen"}).maxFramesPerSecond, 0u);
  EXPECT_EQ(parse({"--max-fps", "4294967295"}).maxFramesPerSecond, 4294967295u);
  EXPECT_EQ(parse({"--renderer", "retained"}).renderer, RendererKind::Retained);
  EXPECT_EQ(parse({"--renderer=immediate"}).renderer, RendererKind::Immediate);
}

// Once, every option but --help, --version and --seed meant --fullscreen.
TEST(DemoOptions, OnlyFullscreenFillsTheDesktop) {
  for (const auto& entry : demoOptionTable().entries) {
    const std::string name = entry.name;
    if (name == "--fullscreen") continue;
    std::vector<const char*> words = {entry.name};
    // A placeholder means the option takes a value. "1" suits --seed, but --renderer refuses it
    // and throws, which the catch lets pass.
    if (entry.placeholder != nullptr) words.push_back("1");
    try {
      EXPECT_FALSE(parse(words).fullscreen) << name;
    } catch (const cli::UsageError&) {
      // A value other than 1 is wanted: nothing was taken.
    }
  }
}

// The messages are compared whole, so a change of wording in the parser must be made here too. A
// word after --seed that is itself an option counts as a missing value, while "-1" is taken as the
// value and refused as a number. Renderer names are case-sensitive, and an empty one is refused
// like any other wrong name.
TEST(DemoOptions, AnythingElseIsOneLineNamingTheOption) {
  struct Case {
    std::vector<const char*> words;
    std::string message;
  } cases[] = {
      {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
      {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number from 0 to 4294967295"},
      {{"--seed", "0x10"}, "--seed: '0x10' is not a whole number from 0 to 4294967295"},
      {{"--seed"}, "--seed: a value must follow"},
      {{"--seed", "--fullscreen"}, "--seed: a value must follow, not the option '--fullscreen'"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--size", "8x8"}, "unknown option --size (see --help)"},
      {{"city"}, "'city' is not an option (options start with --)"},
      {{"--fullscreen", "--fullscreen"}, "--fullscreen: given more than once"},
      {{"--max-fps", "30.5"}, "--max-fps: '30.5' is not a whole number from 0 to 4294967295"},
      {{"--max-fps", "-1"}, "--max-fps: '-1' is not a whole number from 0 to 4294967295"},
      {{"--max-fps"}, "--max-fps: a value must follow"},
      {{"--autopilot=on"}, "--autopilot takes no value"},
      {{"--renderer", "Retained"}, "--renderer: 'Retained' is not immediate or retained"},
      {{"--renderer", ""}, "--renderer: '' is not immediate or retained"},
      {{"--renderer"}, "--renderer: a value must follow"},
  };
  for (const Case& c : cases) EXPECT_EQ(usageMessage(c.words), c.message) << c.words[0];
}

TEST(DemoOptions, UsageNamesEveryOptionAndTheExitCodes) {
  const std::string usage = demoUsageText();
  // rfind with position 0 can match only at the very start, so this pins the synopsis, its line
  // breaks and indentation included, as the opening of the text.
  EXPECT_EQ(usage.rfind("usage: opengl-sample [--seed N] [--avenues N] [--rings N] [--fullscreen]\n"
                        "                     [--max-fps N] [--autopilot] [--renderer NAME]\n",
                        0),
            0u);
  for (const char* word : {"--seed N", "--avenues N", "--rings N", "--fullscreen", "--max-fps N",
                           "--autopilot", "Space", "--renderer NAME", "-h, --help", "--version",
                           "Esc closes", "Mouse: a drag", "the wheel", "Exit codes: 1",
                           "2 it could not start"}) {
    // These words may stand anywhere in the text and in any order; a missing one is named in the
    // failure.
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

}  // namespace
