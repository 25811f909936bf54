#pragma once
// The demo under an Xvfb server of its own, for end-to-end tests: the
// server, an X driver connected to it, and the real binary started on it;
// waits for its window, for its flight (the sky on screen) and for its end,
// each a generous watchdog whose failure says what it waited for and what
// the demo had said.
//
//   test_support::DemoUnderXvfb x;
//   x.start();
//   ASSERT_TRUE(x.waitForFlight());
//   x.driver().requestClose();
//   EXPECT_TRUE(x.endsWith(ExitClosed));
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/colour_probe.h"
#include "support/process.h"
#include "support/x_driver.h"
#include "support/xvfb_server.h"

namespace test_support {

// Watchdogs against a hang, never measurements: generation takes seconds,
// many more in a sanitizer build on a loaded machine, and a run ends well
// within a second once it should. Each is many times what it takes there.
constexpr std::chrono::seconds WindowLimit{60};
constexpr std::chrono::seconds FlightLimit{120};
constexpr std::chrono::seconds EndLimit{60};
// How often the waits look again.
constexpr std::chrono::milliseconds PollInterval{10};

// How the demo is started.
struct DemoLaunch {
  std::vector<std::string> arguments;
  // Applied after DISPLAY and the video driver are set.
  std::vector<EnvironmentChange> environment;
  // The folder it starts in (where F12 saves); empty: the test's own.
  std::string workingDirectory;
  std::vector<int> ignoredSignals;
  StreamSetup standardOutput;
  StreamSetup standardError;
  // The diagnostic exit report line on stderr (SAMPLE_EXIT_REPORT).
  bool exitReport = false;
  // A test build of the demo instead of the demo.
  std::string binary = demoBinary();
};

class DemoUnderXvfb {
 public:
  // Starts the server (its screen WxHxDEPTH) and connects the driver; the
  // demo is not started.
  explicit DemoUnderXvfb(const std::string& screen = "1024x768x24");

  // Starts the demo (again: a demo still running is killed first).
  void start(DemoLaunch launch = {});

  // The demo's window is viewable (the driver drives it from then on).
  ::testing::AssertionResult waitForWindow(std::chrono::milliseconds limit = WindowLimit);
  // The window (found first) shows the sky: the generation is over and the
  // loop takes events (no progress screen has the sky's colour).
  ::testing::AssertionResult waitForFlight(std::chrono::milliseconds limit = FlightLimit);
  // The demo ends within the watchdog's limit.
  ProcessEnd waitForEnd(std::chrono::milliseconds limit = EndLimit);
  // It ends, by exiting with `exitCode`.
  ::testing::AssertionResult endsWith(int exitCode);

  // The X server dies (the driver first), its display number kept until the
  // fixture goes; returns the display it had.
  std::string loseServer();

  const std::string& display() const { return displayName; }
  XDriver& driver() { return *xDriver; }
  Process& demo() { return *program; }
  // The demo's standard output and error so far, for failure messages.
  std::string said() const;

 private:
  std::optional<XvfbServer> server;
  std::optional<XDriver> xDriver;
  std::optional<Process> program;
  std::string displayName;
};

// Polls `done` every PollInterval until it holds or `limit` passes; whether
// it held.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// "30 s", for a watchdog's message.
std::string describe(std::chrono::milliseconds limit);

}  // namespace test_support
