// The demo's start-up failures, run in the real binary: each ends the
// process with exit code 2 and one line on standard error that says what is
// missing. The GL-less and the no-display cases live with the shell's own
// end-to-end tests; these are the rest.
//
// The binary runs on SDL's offscreen driver (SDL_VIDEODRIVER names it, so
// the demo accepts it), which needs no display server: the failures are
// those of the GL and of memory, not of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "child_process.h"

namespace {

using reliability::ChildOutcome;
using reliability::ChildProcess;
using reliability::ChildRequest;

// Generous: a start-up failure comes within a second or two.
constexpr int PollsToFail = 6000;

ChildRequest offscreenDemo(const char* program) {
  ChildRequest request;
  request.program = program;
  request.environment["SDL_VIDEODRIVER"] = "offscreen";
  request.environment["DISPLAY"] = std::nullopt;
  return request;
}

ChildOutcome runToFailure(const ChildRequest& request) {
  ChildProcess child(request);
  return child.wait(PollsToFail);
}

void expectFailure(const ChildOutcome& outcome, const std::string& line) {
  EXPECT_TRUE(outcome.exited) << "killed by signal " << outcome.signal << "\n"
                              << outcome.standardError;
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.standardError, line + "\n");
}

TEST(FailurePaths, GlWithoutMultitextureNamesIt) {
  ChildRequest request = offscreenDemo(DEMO_PATH);
  request.environment["MESA_EXTENSION_OVERRIDE"] = "-GL_ARB_multitexture";
  expectFailure(runToFailure(request), "opengl-sample: the GL lacks GL_ARB_multitexture");
}

TEST(FailurePaths, GlWithNeitherExtensionNamesTheFirstChecked) {
  ChildRequest request = offscreenDemo(DEMO_PATH);
  request.environment["MESA_EXTENSION_OVERRIDE"] = "-GL_ARB_fragment_program -GL_ARB_multitexture";
  expectFailure(runToFailure(request), "opengl-sample: the GL lacks GL_ARB_multitexture");
}

TEST(FailurePaths, RejectedFragmentProgramGivesTheGlsReason) {
  // The test build's program uses a register it never declared.
  expectFailure(runToFailure(offscreenDemo(REJECTED_PROGRAM_DEMO_PATH)),
                "opengl-sample: the GL rejected the fragment program at byte 35: "
                "line 3, char 19: error: syntax error, unexpected IDENTIFIER");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceCanBeLimited = false;  // the sanitizer reserves terabytes
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif

constexpr uint64_t MiB = 1024 * 1024;

// With the rasteriser working on the main thread alone (no worker threads,
// each of which reserves address space of its own), the demo needs about
// 230 MiB to open its window and GL and about 500 MiB once the city stands
// (Debian 12, Mesa 22.3). Limits between the two run out while the city is
// generated, early, midway and late.
TEST(FailurePaths, MemoryExhaustedDuringGenerationIsOneLine) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
  for (uint64_t limit : {280 * MiB, 360 * MiB, 440 * MiB}) {
    SCOPED_TRACE("address space limit " + std::to_string(limit / MiB) + " MiB");
    ChildRequest request = offscreenDemo(DEMO_PATH);
    request.environment["LP_NUM_THREADS"] = "0";
    request.addressSpaceLimit = limit;
    expectFailure(runToFailure(request), "opengl-sample: out of memory");
  }
}

}  // namespace
