// A failure on one of the generation's painter threads, made by the test
// allocator (allocation_failure.h): it reaches the calling thread
// as the same exception once every thread has stopped, and in the demo it
// ends the run as running out of memory always has, with one line and exit
// code 2, without a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>

#include "city/city.h"
#include "parallel/workers.h"
#include "allocation_failure.h"
#include "support/process.h"
#include "support/xvfb_server.h"

namespace {

// A watchdog against a hang, not a measurement.
constexpr std::chrono::seconds EndLimit{60};

bool painterThreadsRun() { return availableWorkers() > 1; }

TEST(WorkerFailure, APainterOutOfMemoryReachesTheCallerAsTheSameException) {
  if (!painterThreadsRun()) GTEST_SKIP() << "one core: every surface is painted in place";
  for (long allowed : {0L, 1L, 500L}) {
    SCOPED_TRACE(std::to_string(allowed) + " painter allocations before the failure");
    GenerationObserver nobody;
    armAllocationFailure(FailingAllocations::OnPainterThreads, allowed);
    EXPECT_THROW(City(1, nobody), std::bad_alloc);
    disarmAllocationFailure();
  }
  // And the next generation in the same process is whole.
  GenerationObserver nobody;
  const City whole(1, nobody);
  EXPECT_EQ(whole.buildings.size(), static_cast<size_t>(whole.layout.buildingCount()));
}

#if defined(__SANITIZE_THREAD__)
constexpr bool DemoRunsHere = false;  // Mesa's own threads are not instrumented
#else
constexpr bool DemoRunsHere = true;
#endif

TEST(WorkerFailure, TheDemoEndsWithOneLineAndExitCodeTwo) {
  if (!painterThreadsRun()) GTEST_SKIP() << "one core: every surface is painted in place";
  if (!DemoRunsHere) GTEST_SKIP() << "the GL is not instrumented for ThreadSanitizer";
  // The demo refuses SDL's invisible drivers: a display of its own.
  test_support::XvfbServer xvfb;
  test_support::Process demo(test_support::Command{
      FAILING_ALLOCATIONS_DEMO_PATH, {}, {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", std::nullopt}}});
  const test_support::ProcessEnd end = demo.waitForEnd(EndLimit);
  EXPECT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited) << end << "\n" << demo.standardError();
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(demo.standardError(), "opengl-sample: out of memory\n");
}

}  // namespace
