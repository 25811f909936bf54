// The demo's start-up failures, run in the real binary: each ends the
// process with exit code 2 and one line on standard error that says what is
// missing. The missing display and the missing extensions are the shell's
// own end-to-end tests; these are the rest.
//
// The binary runs on SDL's offscreen driver (SDL_VIDEODRIVER names it, so
// the demo accepts it), which needs no display server: the failures are
// those of the GL and of memory, not of the window.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using test_support::Command;
using test_support::EnvironmentChange;
using test_support::ProcessRun;

// A watchdog against a hang, not a measurement: a start-up failure comes
// within a second or two.
constexpr std::chrono::seconds EndLimit{60};
constexpr rlim_t MiB = 1024 * 1024;

std::vector<EnvironmentChange> offscreen(std::vector<EnvironmentChange> changes = {}) {
  changes.push_back({"SDL_VIDEODRIVER", "offscreen"});
  changes.push_back({"DISPLAY", std::nullopt});
  return changes;
}

void expectFailure(const ProcessRun& run, const std::string& line) {
  EXPECT_TRUE(run.exited && !run.timedOut) << run << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, line + "\n");
}

TEST(FailurePaths, RejectedFragmentProgramGivesTheGlsReason) {
  // The test build's program uses a register it never declared.
  const ProcessRun run =
      test_support::runToEnd(Command{REJECTED_PROGRAM_DEMO_PATH, {}, offscreen()}, EndLimit);
  expectFailure(run,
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
    Command demo{test_support::demoBinary(), {}, offscreen({{"LP_NUM_THREADS", "0"}})};
    // Set just before the demo starts, so it holds from its first
    // instruction on.
    demo.limits.push_back({RLIMIT_AS, static_cast<rlim_t>(limitMiB) * MiB});
    expectFailure(test_support::runToEnd(demo, EndLimit), "opengl-sample: out of memory");
  }
}

}  // namespace
