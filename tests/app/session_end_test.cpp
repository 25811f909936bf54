// How the real binary's run ends when it is not closed from its window, under
// Xvfb: SIGHUP (a closed terminal), SIGTERM and SIGINT end it like a close,
// with exit code 1, sent as the window appears and in flight; a SIGHUP ignored
// from the start (nohup) stays ignored; and the X server going away, during
// the generation or in flight, ends it with exit code 2 and one line naming
// the lost connection.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/flight_wait.h"
#include "support/process.h"
#include "support/xvfb_server.h"
#include "support/files.h"
#include "support/x_driver.h"

namespace {

using test_support::Command;
using test_support::Process;
using test_support::ProcessEnd;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr int FlightPolls = 6000;  // 10 ms apart
constexpr std::chrono::milliseconds EndLimit{30000};
constexpr std::chrono::seconds OutputLimit{60};
// Starts until one is caught still generating when its window appears.
constexpr int GenerationAttempts = 10;

// Generation: as soon as the window is there (the city is generated in it);
// Flight: once the sky is on screen.
enum class Phase { Generation, Flight };

const char* nameOf(Phase phase) { return phase == Phase::Generation ? "generation" : "flight"; }

class DemoSessionEnd : public ::testing::Test {
 protected:
  // `ignored`: signals the demo starts with ignored.
  void start(std::vector<int> ignored = {}) {
    xvfb.emplace();
    driver.emplace(xvfb->display());
    Command command{test_support::demoBinary(),
                    {},
                    {{"DISPLAY", xvfb->display()}, {"SDL_VIDEODRIVER", std::nullopt}}};
    command.workingDirectory = scratch.path().string();
    command.ignoredSignals = std::move(ignored);
    demo.emplace(command);
    ASSERT_TRUE(driver->waitForWindow(Title, WindowPolls)) << demo->standardError();
  }

  // Stops the demo in the phase asked for: in its generation, the window
  // already shown; or in flight, the sky on screen. False when the
  // generation was over before the demo could be stopped.
  bool stopIn(Phase phase) {
    if (phase == Phase::Flight) {
      EXPECT_TRUE(test_support::waitForFlight(*driver, FlightPolls)) << demo->standardError();
      demo->sendSignal(SIGSTOP);
      return true;
    }
    demo->sendSignal(SIGSTOP);
    const test_support::WindowPicture picture = driver->capture();
    for (uint32_t colour : picture.rgb)
      if (colour == test_support::SkyColour) return false;
    return true;
  }

  void end() {
    driver.reset();
    demo.reset();
    xvfb.reset();
  }

  void expectEnd(int exitCode, const std::string& stderrText) {
    const ProcessEnd end = demo->waitForEnd(EndLimit);
    EXPECT_FALSE(end.timedOut);
    ASSERT_TRUE(end.exited) << "killed by signal " << end.signal << "\n" << demo->standardError();
    EXPECT_EQ(end.exitCode, exitCode);
    EXPECT_EQ(demo->standardError(), stderrText);
  }

  test_support::ScratchFolder scratch{"session-end"};
  std::optional<test_support::XvfbServer> xvfb;
  std::optional<test_support::XDriver> driver;
  std::optional<Process> demo;
};

TEST_F(DemoSessionEnd, SighupSigtermAndSigintEndTheRunLikeAClose) {
  // As from a terminal: a test run in the background would hand on an
  // ignored SIGINT, which the demo rightly leaves ignored.
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) std::signal(signal, SIG_DFL);
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    for (Phase phase : {Phase::Generation, Phase::Flight}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " in " + nameOf(phase));
      start();
      if (phase == Phase::Flight) {
        ASSERT_TRUE(test_support::waitForFlight(*driver, FlightPolls)) << demo->standardError();
      }
      demo->sendSignal(signal);
      expectEnd(1, "");
      end();
    }
  }
}

TEST_F(DemoSessionEnd, ASighupIgnoredFromTheStartStaysIgnored) {
  // As nohup starts a program: the demo inherits the ignored SIGHUP.
  start({SIGHUP});
  ASSERT_TRUE(test_support::waitForFlight(*driver, FlightPolls)) << demo->standardError();
  demo->sendSignal(SIGHUP);
  // A stop signal would be taken ahead of this key, and a closed window
  // saves no screenshot: the picture saved shows the run went on.
  driver->pressKey(driver->keycodeOf(XK_F12));
  driver->releaseKey(driver->keycodeOf(XK_F12));
  driver->sync();
  // The seed's line, then the screenshot's two.
  const auto saved = [](const std::string& out) { return test_support::linesOf(out).size() >= 3; };
  EXPECT_TRUE(demo->waitForOutput(saved, OutputLimit)) << demo->standardError();
  demo->sendSignal(SIGTERM);
  expectEnd(1, "");
}

TEST_F(DemoSessionEnd, TheXServerGoingAwayEndsTheRunWithCodeTwoAndOneLine) {
  for (Phase phase : {Phase::Generation, Phase::Flight}) {
    SCOPED_TRACE(nameOf(phase));
    bool stopped = false;
    for (int attempt = 0; attempt < GenerationAttempts && !stopped; ++attempt) {
      start();
      stopped = stopIn(phase);
      if (!stopped) end();
    }
    ASSERT_TRUE(stopped) << "no start was caught in its generation";
    const std::string display = xvfb->display();
    driver.reset();
    xvfb.reset();
    demo->sendSignal(SIGCONT);
    expectEnd(2, "opengl-sample: the X connection to " + display + " was lost\n");
    end();
  }
}

}  // namespace
