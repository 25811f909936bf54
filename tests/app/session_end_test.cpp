// How the real binary's run ends when it is not closed from its window, under
// Xvfb: SIGHUP (a closed terminal), SIGTERM and SIGINT end it like a close,
// with exit code 1, sent in its generation and in flight; a SIGHUP ignored
// from the start (nohup) stays ignored; and the X server going away, in the
// generation or in flight, ends it with exit code 2 and one line naming the
// lost connection.
//
// In its generation: a test build of the demo stops itself (SIGSTOP) as its
// 100th surface is made, so each case knows the demo is there when the
// signal or the server's end comes, and lets it go on after. In flight: the
// real binary, the sky on screen.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/another_user.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"

namespace {

using test_support::DemoLaunch;

// A watchdog: a screenshot is read back and encoded in well under a second,
// and in a sanitizer build on a loaded machine in many.
constexpr std::chrono::seconds OutputLimit{180};
// Well inside the generation: the city has two surfaces a building.
const char* const InGeneration = "surface:100";

enum class Phase { Generation, Flight };

const char* nameOf(Phase phase) { return phase == Phase::Generation ? "generation" : "flight"; }

class DemoSessionEnd : public ::testing::Test {
 protected:
  // The demo in the phase asked for, stopped there (SIGSTOP) when
  // `stopped`: in its generation it always is.
  ::testing::AssertionResult startIn(Phase phase, bool stopped) {
    x.emplace();
    DemoLaunch launch;
    launch.workingDirectory = scratch.path().string();
    if (phase == Phase::Generation) {
      launch.binary = STOP_POINTS_DEMO;
      launch.environment = {{"SAMPLE_STOP_AT", InGeneration}};
      x->start(launch);
      if (!x->demo().waitUntilStopped(test_support::FlightLimit))
        return ::testing::AssertionFailure()
               << "the demo did not reach its stop point (" << InGeneration << ") within "
               << test_support::describe(test_support::FlightLimit) << "; " << x->said();
      // What the window shows says so too: a progress screen, no sky.
      if (test_support::showsAnywhere(x->driver().capture(), test_support::skyColour()))
        return ::testing::AssertionFailure() << "stopped in its generation, yet the sky shows";
      return ::testing::AssertionSuccess();
    }
    x->start(launch);
    const ::testing::AssertionResult flying = x->waitForFlight();
    if (!flying || !stopped) return flying;
    x->demo().sendSignal(SIGSTOP);
    if (!x->demo().waitUntilStopped(test_support::EndLimit))
      return ::testing::AssertionFailure() << "SIGSTOP did not stop the demo; " << x->said();
    return ::testing::AssertionSuccess();
  }

  void goOn() { x->demo().sendSignal(SIGCONT); }

  ::testing::AssertionResult endsWith(int exitCode, const std::string& stderrText) {
    ::testing::AssertionResult ended = x->endsWith(exitCode);
    if (!ended) return ended;
    const std::string said = x->demo().standardError();
    if (said != stderrText)
      return ::testing::AssertionFailure()
             << "stderr \"" << said << "\", expected \"" << stderrText << "\"";
    return ::testing::AssertionSuccess();
  }

  test_support::ScratchFolder scratch{"session-end"};
  std::optional<test_support::DemoUnderXvfb> x;
};

TEST_F(DemoSessionEnd, SighupSigtermAndSigintEndTheRunLikeAClose) {
  // As from a terminal: a test run in the background would hand on an
  // ignored SIGINT, which the demo rightly leaves ignored.
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) std::signal(signal, SIG_DFL);
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    for (Phase phase : {Phase::Generation, Phase::Flight}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " in " + nameOf(phase));
      ASSERT_TRUE(startIn(phase, false));
      x->demo().sendSignal(signal);
      if (phase == Phase::Generation) goOn();
      EXPECT_TRUE(endsWith(ExitClosed, ""));
    }
  }
}

TEST_F(DemoSessionEnd, ASighupIgnoredFromTheStartStaysIgnored) {
  // As nohup starts a program: the demo inherits the ignored SIGHUP.
  x.emplace();
  DemoLaunch nohup;
  nohup.workingDirectory = scratch.path().string();
  nohup.ignoredSignals = {SIGHUP};
  x->start(nohup);
  ASSERT_TRUE(x->waitForFlight());
  x->demo().sendSignal(SIGHUP);
  // A stop signal would be taken ahead of this key, and a closed window
  // saves no screenshot: the picture saved shows the run went on.
  test_support::XDriver& driver = x->driver();
  driver.pressKey(driver.keycodeOf(XK_F12));
  driver.releaseKey(driver.keycodeOf(XK_F12));
  driver.sync();
  // The seed's line, then the screenshot's two.
  const auto saved = [](const std::string& out) { return test_support::linesOf(out).size() >= 3; };
  EXPECT_TRUE(x->demo().waitForOutput(saved, OutputLimit))
      << "no screenshot saved within " << test_support::describe(OutputLimit) << "; "
      << x->said();
  x->demo().sendSignal(SIGTERM);
  EXPECT_TRUE(endsWith(ExitClosed, ""));
}

// The GL never returns from a swap (a preloaded library stops the demo
// there, then blocks it for ever): a stop signal still ends the run, by the
// demo's own watchdog, with the code of a stop and one line saying why.
class NeverReturningSwap : public DemoSessionEnd {
 protected:
  // What the demo's environment needs for its swap that never returns.
  std::vector<test_support::EnvironmentChange> environment() const {
    const char* const inherited = std::getenv("LD_PRELOAD");
    return {{"LD_PRELOAD",
             std::string(NEVER_RETURNING_SWAP) + (inherited && *inherited ? std::string(":") + inherited : "")},
            {"SAMPLE_NEVER_RETURNING_SWAP", trigger}};
  }

  // The demo started, stuck in the swap, ends by its watchdog at SIGTERM.
  void endsByTheWatchdog() {
    ASSERT_TRUE(x->demo().waitUntilStopped(test_support::FlightLimit))
        << "the demo did not reach the swap that never returns within "
        << test_support::describe(test_support::FlightLimit) << "; " << x->said();
    ASSERT_TRUE(x->demo().catches(SIGTERM)) << "the demo has not taken SIGTERM";
    x->demo().sendSignal(SIGTERM);
    goOn();
    EXPECT_TRUE(endsWith(ExitClosed, "opengl-sample: the GL did not return within 5 s of the stop signal\n"));
  }

  // The swap that never returns comes once this file exists.
  const std::string trigger = (scratch.path() / "stuck").string();
};

TEST_F(NeverReturningSwap, AStopEndsTheRunEvenWhenTheGlNeverReturns) {
  for (Phase phase : {Phase::Generation, Phase::Flight}) {
    SCOPED_TRACE(std::string("stuck in the ") + nameOf(phase));
    std::filesystem::remove(trigger);
    if (phase == Phase::Generation) std::ofstream{trigger};
    x.emplace();
    DemoLaunch launch;
    launch.workingDirectory = scratch.path().string();
    launch.environment = environment();
    x->start(launch);
    if (phase == Phase::Flight) {
      ASSERT_TRUE(x->waitForFlight());
      std::ofstream{trigger};
    }
    endsByTheWatchdog();
  }
}

// Under a limit on the user's threads (ulimit -u) the GL driver takes all
// it may as it starts, with the window: the watchdog's thread, started
// before, is still there. Two: the demo's own thread and the watchdog's.
TEST_F(NeverReturningSwap, UnderALimitOfTheUsersThreadsTooAStopEndsTheRun) {
  const std::string missing = test_support::cannotRunAsAnotherUser();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const uid_t user = test_support::freshUser();
  // Where the user looks for the trigger.
  ASSERT_EQ(::chown(scratch.path().c_str(), user, user), 0) << std::strerror(errno);
  std::ofstream{trigger};
  std::vector<test_support::EnvironmentChange> changes = environment();
  changes.push_back({"HOME", scratch.path().string()});
  DemoLaunch launch = test_support::demoAs(user, {"--nproc=2"}, changes);
  launch.workingDirectory = scratch.path().string();
  x.emplace();
  x->start(launch);
  endsByTheWatchdog();
}

TEST_F(DemoSessionEnd, TheXServerGoingAwayEndsTheRunWithCodeTwoAndOneLine) {
  for (Phase phase : {Phase::Generation, Phase::Flight}) {
    SCOPED_TRACE(nameOf(phase));
    ASSERT_TRUE(startIn(phase, true));
    const std::string display = x->loseServer();
    goOn();
    EXPECT_TRUE(endsWith(ExitFailed, "opengl-sample: the X connection to " + display + " was lost\n"));
  }
}

}  // namespace
