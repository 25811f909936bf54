// The demo's start-up failures, run in the real binary: each ends the
// process with exit code 2 and one line on standard error that says what is
// missing. The missing display and the missing extensions are the shell's
// own end-to-end tests; these are the rest.
//
// The binary runs on SDL's offscreen driver (SDL_VIDEODRIVER names it, so
// the demo accepts it), which needs no display server: the failures are
// those of the GL and of memory, not of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/demo_process.h"

namespace {

using test_support::DemoProcess;
using test_support::EnvironmentChange;
using test_support::ProcessEnd;

// A watchdog against a hang, not a measurement: a start-up failure comes
// within a second or two.
constexpr int EndLimitMilliseconds = 60000;

std::vector<EnvironmentChange> offscreen(std::vector<EnvironmentChange> changes = {}) {
  changes.push_back({"SDL_VIDEODRIVER", "offscreen"});
  changes.push_back({"DISPLAY", std::nullopt});
  return changes;
}

void expectFailure(DemoProcess& demo, const std::string& line) {
  const ProcessEnd end = demo.waitForEnd(EndLimitMilliseconds);
  EXPECT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited) << "killed by signal " << end.signal << "\n" << demo.standardError();
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(demo.standardError(), line + "\n");
}

TEST(FailurePaths, RejectedFragmentProgramGivesTheGlsReason) {
  // The test build's program uses a register it never declared.
  DemoProcess demo(offscreen(), REJECTED_PROGRAM_DEMO_PATH);
  expectFailure(demo,
                "opengl-sample: the GL rejected the fragment program at byte 35: "
                "line 3, char 19: error: syntax error, unexpected IDENTIFIER");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceCanBeLimited = false;  // the sanitizer reserves terabytes
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif

// With the rasteriser working on the main thread alone (no worker threads,
// each of which reserves address space of its own), the demo needs about
// 230 MiB to open its window and GL and about 500 MiB once the city stands
// (Debian 12, Mesa 22.3). Limits between the two run out while the city is
// generated: early, midway and late.
TEST(FailurePaths, MemoryExhaustedDuringGenerationIsOneLine) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
  for (int limitMiB : {280, 360, 440}) {
    SCOPED_TRACE("address space limit " + std::to_string(limitMiB) + " MiB");
    DemoProcess demo(offscreen({{"LP_NUM_THREADS", "0"},
                                {"LIMITED_PROGRAM", test_support::demoBinary()},
                                {"ADDRESS_SPACE_LIMIT_MIB", std::to_string(limitMiB)}}),
                     ADDRESS_SPACE_LIMIT_PATH);
    expectFailure(demo, "opengl-sample: out of memory");
  }
}

}  // namespace
