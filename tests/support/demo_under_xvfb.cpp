/*
 * Runs the demo as a child process on its own X server and turns the waits for it into test
 * results. The constructor starts the server and connects the driver, start() launches the process
 * on that display, and the window and flight waits poll process and screen together. Call start()
 * before any wait, since they use the process unchecked; said() alone copes without one.
 */
#include "support/demo_under_xvfb.h"

#include <thread>

#include "app/shell.h"

namespace test_support {

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before the clock, so a limit of zero still gets one look and a condition met during
    // the last sleep counts.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(PollInterval);
  }
}

std::string describe(std::chrono::milliseconds limit) {
  // 60000 ms gives "60 s", while 1500 ms stays "1500 ms" instead of being rounded.
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

DemoUnderXvfb::DemoUnderXvfb(const std::string& screen) : server(std::in_place, screen) {
  displayName = server->display();
  xDriver.emplace(displayName);
}

void DemoUnderXvfb::start(DemoLaunch launch) {
  if (program) {
    program.reset();
    // The server lets the last run's window go once it sees the connection
    // close: until then a search could find that window instead.
    pollUntil([&] { return !xDriver->waitForWindow(MainWindowTitle, 1); }, EndLimit);
  }
  // An SDL_VIDEODRIVER inherited from the tests, such as offscreen, would keep the demo's window
  // off this display.
  std::vector<EnvironmentChange> environment = {{"DISPLAY", displayName},
                                                {"SDL_VIDEODRIVER", std::nullopt}};
  if (launch.exitReport) environment.push_back({"SAMPLE_EXIT_REPORT", "1"});
  environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
  Command command{launch.binary, std::move(launch.arguments), std::move(environment)};
  command.workingDirectory = std::move(launch.workingDirectory);
  command.ignoredSignals = std::move(launch.ignoredSignals);
  command.standardOutput = std::move(launch.standardOutput);
  command.standardError = std::move(launch.standardError);
  program.emplace(std::move(command));
}

std::string DemoUnderXvfb::said() const {
  if (!program) return "the demo was never started";
  const std::string out = program->standardOutput();
  const std::string err = program->standardError();
  return "its standard output: \"" + out + "\"; its standard error: \"" + err + "\"";
}

::testing::AssertionResult DemoUnderXvfb::waitForWindow(std::chrono::milliseconds limit) {
  bool ended = false;
  const bool found = pollUntil(
      [&] {
        // A demo that ended stops the poll at once, and the poll then returns true, so the flag
        // must be checked after it.
        ended = !program->running();
        return ended || xDriver->waitForWindow(MainWindowTitle, 1);
      },
      limit);
  if (found && !ended) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no viewable window titled '" << MainWindowTitle << "' within " << describe(limit)
         << (ended ? " (the demo ended first)" : "") << "; " << said();
}

::testing::AssertionResult DemoUnderXvfb::waitForFlight(std::chrono::milliseconds limit) {
  ::testing::AssertionResult shown = waitForWindow(limit);
  if (!shown) return shown;
  const Rgb sky = skyColour();
  bool ended = false;
  // The limit starts afresh after the wait for the window: with 120 s the call can take about 240
  // s.
  const bool flying = pollUntil(
      [&] {
        ended = !program->running();
        return ended || showsAnywhere(xDriver->capture(), sky);
      },
      limit);
  if (flying && !ended) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no frame with the sky colour " << describe(sky) << " within " << describe(limit)
         << (ended ? " (the demo ended first)" : "") << "; " << said();
}

ProcessEnd DemoUnderXvfb::waitForEnd(std::chrono::milliseconds limit) {
  return program->waitForEnd(limit);
}

::testing::AssertionResult DemoUnderXvfb::endsWith(int exitCode) {
  const ProcessEnd end = program->waitForEnd(EndLimit);
  if (end.exited && end.exitCode == exitCode) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected the demo to end with exit code " << exitCode << " within "
         << describe(EndLimit) << "; it ended with " << describe(end) << "; " << said();
}

std::string DemoUnderXvfb::loseServer() {
  // The driver is a client of the server, so it goes first; endsWith() still works afterwards, as
  // it asks only the process.
  xDriver.reset();
  server->vanish();
  return displayName;
}

}  // namespace test_support
