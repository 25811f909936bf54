// The real demo as a Wayland client of Weston (Debian's weston, its pixman
// renderer): nested in an Xvfb of its own, whose keyboard reaches Weston's
// seat and whose screen shows Weston's output, the demo flies and closes;
// with Weston gone in its generation or its flight, it says so in one line;
// on Weston's headless backend, which has no seat, it refuses with one
// line. Without a runtime folder it says so in one line, and SDL's
// invisible drivers, named by the user, are refused.
#include <glob.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/colour_probe.h"
#include "support/demo_under_xvfb.h"
#include "support/exit_report_line.h"
#include "support/files.h"
#include "support/process.h"
#include "support/x_driver.h"
#include "support/xvfb_server.h"

// Last: Xlib's macros (None, Bool, ...) clash with the headers above.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using test_support::Command;
using test_support::EnvironmentChange;
using test_support::Process;
using test_support::ProcessEnd;

const char* const WestonBinary = "/usr/bin/weston";
// Where Debian puts Weston's backends, for any architecture and version.
const std::string WestonModules = "/usr/lib/*/libweston-*/";
const char* const WestonOutputTitle = "Weston Compositor - screen0";
const char* const SocketName = "sample-test";
// Watchdogs against a hang, not measurements.
constexpr std::chrono::seconds WestonLimit{60};
constexpr int WestonWindowPolls = 6000;  // 10 ms apart
constexpr std::chrono::seconds OutputLimit{60};
// How long one click on the close button is given before the next.
constexpr std::chrono::seconds ClickAnswerLimit{2};

// Why Weston with `backend` cannot run here; empty when it can.
std::string westonMissing(const std::string& backend) {
  if (::access(WestonBinary, X_OK) != 0) return "weston is not installed (Debian: weston)";
  glob_t found{};
  const bool installed = ::glob((WestonModules + backend).c_str(), 0, nullptr, &found) == 0;
  globfree(&found);
  if (!installed) return "Weston's " + backend + " is not installed (" + WestonModules + ")";
  return {};
}

// A Weston compositor with a runtime folder of its own, started on
// `backend` with the pixman renderer; `x11Display` for the nested one.
class Weston {
 public:
  Weston(const std::string& backend, const std::string& x11Display) {
    ::chmod(runtime.path().c_str(), 0700);
    std::vector<EnvironmentChange> environment = {
        {"XDG_RUNTIME_DIR", runtime.path().string()}, {"WAYLAND_DISPLAY", std::nullopt}};
    environment.push_back({"DISPLAY", x11Display.empty() ? std::nullopt
                                                         : std::optional<std::string>(x11Display)});
    server.emplace(Command{WestonBinary,
                           {"--backend=" + backend, "--use-pixman", "--socket=" + std::string(SocketName),
                            "--width=1024", "--height=768", "--idle-time=0"},
                           environment});
  }
  ~Weston() { stop(); }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // Its socket is there to connect to.
  ::testing::AssertionResult waitForSocket() {
    const fs::path socket = runtime.path() / SocketName;
    if (test_support::pollUntil([&] { return fs::exists(socket) || !server->running(); },
                                WestonLimit) &&
        server->running())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Weston made no socket " << socket << " within " << test_support::describe(WestonLimit)
           << "; it said: " << server->standardError();
  }

  // Ends the compositor (SIGTERM) and waits until it has gone.
  void stop() {
    server->sendSignal(SIGTERM);
    server->waitForEnd(WestonLimit);
  }

  // A client of this compositor, with no X display.
  std::vector<EnvironmentChange> clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime.path().string()},
            {"WAYLAND_DISPLAY", SocketName},
            {"DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt}};
  }

 private:
  test_support::ScratchFolder runtime{"weston-runtime"};
  std::optional<Process> server;
};

Command demoUnder(const Weston& weston, const std::string& folder = {}) {
  Command command{test_support::demoBinary(), {"--seed", "4"}, weston.clientEnvironment()};
  command.workingDirectory = folder;
  return command;
}

std::string exitReportOf(const std::string& err) {
  for (const std::string& line : test_support::linesOf(err))
    if (line.rfind("opengl-sample: exit report: ", 0) == 0) return line;
  return {};
}

// F12, and the command it prints (after the seed's line and the earlier
// screenshots' two each); empty if none comes.
std::string screenshot(test_support::XDriver& output, Process& demo) {
  const size_t linesBefore = test_support::linesOf(demo.standardOutput()).size();
  output.pressKey(output.keycodeOf(XK_F12));
  output.releaseKey(output.keycodeOf(XK_F12));
  output.sync();
  const auto printed = [&](const std::string& out) {
    return test_support::linesOf(out).size() >= linesBefore + 2;
  };
  if (!demo.waitForOutput(printed, OutputLimit)) return {};
  return test_support::linesOf(demo.standardOutput())[linesBefore + 1];
}

// "--offset X,Y,Z" of a printed command.
std::string cameraOffset(const std::string& command) {
  const std::string::size_type start = command.find("--offset ");
  if (start == std::string::npos) return {};
  return command.substr(start, command.find(' ', start + 9) - start);
}

struct Point {
  int x = 0, y = 0;
};

// libdecor's title bar, as wide as the window: the topmost row with a long
// run of its near-black no wider than that; the close button sits at the
// run's right end, half a bar's height in.
constexpr int TitleBarRun = 700;
constexpr int CloseButtonInset = 16;
constexpr int TitleBarHalf = 12;

constexpr int TitleBarTolerance = 48;

bool isTitleBar(const test_support::WindowPicture& picture, int x, int y) {
  return test_support::near(test_support::colourAt(picture, x, y), {0, 0, 0}, TitleBarTolerance);
}

std::optional<Point> closeButtonOf(const test_support::WindowPicture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    int run = 0;
    for (int x = 0; x < picture.width; ++x) {
      run = isTitleBar(picture, x, y) ? run + 1 : 0;
      const bool ends = x + 1 == picture.width || !isTitleBar(picture, x + 1, y);
      // Weston's panel is as dark, and wider than the window.
      if (run >= TitleBarRun && run <= MainWindowWidth && ends)
        return Point{x - CloseButtonInset, y + TitleBarHalf};
    }
  }
  return std::nullopt;
}

// Weston's X11 backend moves its pointer by the X pointer's relative
// motion from where it last saw it, and the first sight can be off by the
// X pointer's place (seen: its pointer 512,384 short of the X one), so that
// a warp to the button lands elsewhere. Pushed against the far corner and
// then against the near one, its pointer, held inside the output, ends
// where the X one is, whatever the offset was.
void homePointer(test_support::XDriver& output, const test_support::WindowPicture& desktop) {
  output.movePointer(desktop.width - 1, desktop.height - 1);
  output.sync();
  output.movePointer(0, 0);
  output.sync();
}

TEST(UnderWeston, TheDemoFliesAsAWaylandClientAndCloses) {
  const std::string missing = westonMissing("x11-backend.so");
  if (!missing.empty()) GTEST_SKIP() << missing;
  test_support::XvfbServer xvfb;
  Weston weston("x11-backend.so", xvfb.display());
  ASSERT_TRUE(weston.waitForSocket());
  // Weston's output is a window on the Xvfb: what it shows is read there,
  // and the keys pressed there reach Weston's seat.
  test_support::XDriver output(xvfb.display());
  ASSERT_TRUE(output.waitForWindow(WestonOutputTitle, WestonWindowPolls));
  const test_support::WindowPicture desktop = output.capture();

  test_support::ScratchFolder screenshots{"weston-screenshots"};
  Command command = demoUnder(weston, screenshots.path().string());
  command.environment.push_back({"SAMPLE_EXIT_REPORT", "1"});
  Process demo(command);
  const test_support::Rgb sky = test_support::skyColour();
  const bool flying = test_support::pollUntil(
      [&] { return !demo.running() || test_support::showsAnywhere(output.capture(), sky); },
      test_support::FlightLimit);
  ASSERT_TRUE(flying && demo.running())
      << "Weston's output shows no frame with the sky colour " << test_support::describe(sky)
      << " within " << test_support::describe(test_support::FlightLimit)
      << "; the demo said: " << demo.standardError();

  // Weston gives the new window its keyboard focus; the X keyboard goes to
  // the window under the pointer (no window manager on the Xvfb).
  output.movePointer(desktop.width / 2, desktop.height / 2);
  output.sync();
  // F12's printed command names the camera's place: holding W moves it.
  const std::string before = cameraOffset(screenshot(output, demo));
  const test_support::WindowPicture atRest = output.capture();
  output.pressKey(output.keycodeOf(XK_w));
  output.sync();
  const bool moved = test_support::pollUntil([&] { return !(output.capture() == atRest); },
                                             test_support::FlightLimit);
  output.releaseKey(output.keycodeOf(XK_w));
  output.sync();
  ASSERT_TRUE(moved) << "holding W did not change Weston's output; " << demo.standardError();
  const std::string after = cameraOffset(screenshot(output, demo));
  ASSERT_FALSE(before.empty()) << demo.standardOutput();
  EXPECT_NE(before, after) << demo.standardOutput();

  // The close button libdecor draws on the title bar.
  const std::optional<Point> close = closeButtonOf(output.capture());
  ASSERT_TRUE(close) << "no title bar with a close button on Weston's output "
                        "(libdecor-0-plugin-1-cairo draws it)";
  // A click that comes before the title bar knows the pointer is on its
  // button is not taken as one: click again until the window goes.
  const bool closed = test_support::pollUntil(
      [&] {
        homePointer(output, desktop);
        output.movePointer(close->x, close->y);
        output.sync();
        output.click();
        output.sync();
        return test_support::pollUntil([&] { return !demo.running(); }, ClickAnswerLimit);
      },
      test_support::EndLimit);
  EXPECT_TRUE(closed) << "clicks on the close button at " << close->x << "," << close->y
                      << " did not end the demo";
  const ProcessEnd end = demo.waitForEnd(test_support::EndLimit);
  ASSERT_TRUE(end.exited) << end << "\n" << demo.standardError();
  EXPECT_EQ(end.exitCode, ExitClosed) << demo.standardError();
  const test_support::ExitReport report =
      test_support::parseExitReport(exitReportOf(demo.standardError()));
  ASSERT_TRUE(report.found) << demo.standardError();
  EXPECT_EQ(report.drawable[0], MainWindowWidth);
  EXPECT_EQ(report.drawable[1], MainWindowHeight);
  EXPECT_GT(report.frames, 1u);
}

// Weston nested in an Xvfb, its output window shown there.
struct NestedWeston {
  NestedWeston() : weston("x11-backend.so", xvfb.display()), output(xvfb.display()) {}

  ::testing::AssertionResult waitForOutput() {
    ::testing::AssertionResult socket = weston.waitForSocket();
    if (!socket) return socket;
    if (output.waitForWindow(WestonOutputTitle, WestonWindowPolls)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no window \"" << WestonOutputTitle << "\" on the Xvfb";
  }

  test_support::XvfbServer xvfb;
  Weston weston;
  test_support::XDriver output;
};

// The compositor gone: one line and the code of a display that went away,
// as for a lost X server; never a spin in SDL's pump, never a close.
::testing::AssertionResult saysTheConnectionWasLost(Process& demo) {
  const ProcessEnd end = demo.waitForEnd(test_support::EndLimit);
  const std::string expected =
      "opengl-sample: the Wayland connection to " + std::string(SocketName) + " was lost\n";
  if (end.exited && end.exitCode == ExitFailed && demo.standardError() == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the demo ended with " << end << " and said \""
                                       << demo.standardError() << "\", not \"" << expected << "\"";
}

TEST(UnderWeston, ACompositorGoneDuringTheGenerationEndsTheDemoInOneLineWithCodeTwo) {
  const std::string missing = westonMissing("x11-backend.so");
  if (!missing.empty()) GTEST_SKIP() << missing;
  NestedWeston nested;
  ASSERT_TRUE(nested.waitForOutput());
  Command command = demoUnder(nested.weston);
  command.program = STOP_POINTS_DEMO;
  command.environment.push_back({"SAMPLE_STOP_AT", "surface:100"});
  Process demo(command);
  ASSERT_TRUE(demo.waitUntilStopped(test_support::FlightLimit))
      << "the demo did not reach its 100th surface; it said: " << demo.standardError();
  nested.weston.stop();
  ASSERT_TRUE(demo.sendSignal(SIGCONT));
  EXPECT_TRUE(saysTheConnectionWasLost(demo));
}

TEST(UnderWeston, ACompositorGoneDuringTheFlightEndsTheDemoInOneLineWithCodeTwo) {
  const std::string missing = westonMissing("x11-backend.so");
  if (!missing.empty()) GTEST_SKIP() << missing;
  NestedWeston nested;
  ASSERT_TRUE(nested.waitForOutput());
  Process demo(demoUnder(nested.weston));
  const test_support::Rgb sky = test_support::skyColour();
  const bool flying = test_support::pollUntil(
      [&] { return !demo.running() || test_support::showsAnywhere(nested.output.capture(), sky); },
      test_support::FlightLimit);
  ASSERT_TRUE(flying && demo.running())
      << "no flight on Weston's output; the demo said: " << demo.standardError();
  nested.weston.stop();
  EXPECT_TRUE(saysTheConnectionWasLost(demo));
}

// SDL 2.26 crashes in its window creation where the compositor offers no
// seat: the demo looks before SDL does.
TEST(UnderWeston, WithoutASeatTheDemoRefusesInOneLine) {
  const std::string missing = westonMissing("headless-backend.so");
  if (!missing.empty()) GTEST_SKIP() << missing;
  Weston weston("headless-backend.so", "");
  ASSERT_TRUE(weston.waitForSocket());
  const test_support::ProcessRun run = test_support::runToEnd(demoUnder(weston), test_support::EndLimit);
  ASSERT_TRUE(run.exited) << run << "\n" << run.err;
  EXPECT_EQ(run.exitCode, ExitFailed);
  EXPECT_EQ(run.err, "opengl-sample: the Wayland display " + std::string(SocketName) +
                         " has no input seat (no keyboard)\n");
}

// libwayland looks for a display of a relative name in XDG_RUNTIME_DIR and,
// without it, would print a line of its own before the demo's.
TEST(WaylandDisplay, WithoutARuntimeFolderTheDemoSaysSoInOneLine) {
  struct Case {
    const char* name;
    std::vector<EnvironmentChange> environment;
    const char* expected;
  };
  const std::string start = "opengl-sample: cannot connect to the Wayland display ";
  const Case cases[] = {
      {"WAYLAND_DISPLAY named", {{"WAYLAND_DISPLAY", "nope"}, {"XDG_RUNTIME_DIR", std::nullopt}},
       "nope: XDG_RUNTIME_DIR is not set"},
      {"SDL_VIDEODRIVER=wayland",
       {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}},
       "wayland-0: XDG_RUNTIME_DIR is not set"},
      {"a relative runtime folder", {{"WAYLAND_DISPLAY", "nope"}, {"XDG_RUNTIME_DIR", "run"}},
       "nope: XDG_RUNTIME_DIR is a relative path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<EnvironmentChange> environment = {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const test_support::ProcessRun run =
        test_support::runToEnd(Command{test_support::demoBinary(), {"--seed", "4"}, environment},
                               test_support::EndLimit);
    ASSERT_TRUE(run.exited) << run;
    EXPECT_EQ(run.exitCode, ExitFailed);
    EXPECT_EQ(run.err, start + c.expected + "\n");
  }
}

// With a display there to be used, a driver that shows nothing is still
// refused: the demo never runs without a visible window.
TEST(VideoDriver, AnInvisibleDriverNamedByTheUserIsRefusedInOneLine) {
  test_support::XvfbServer xvfb;
  for (const char* driver : {"offscreen", "dummy", "dummy,x11"}) {
    SCOPED_TRACE(driver);
    Process demo(Command{test_support::demoBinary(), {"--seed", "4"},
                         {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", driver}}});
    // The seed's line comes once the window is there: too far.
    const auto seedPrinted = [](const std::string& out) { return !out.empty(); };
    EXPECT_FALSE(demo.waitForOutput(seedPrinted, OutputLimit)) << "it runs with " << driver;
    const ProcessEnd end = demo.waitForEnd(test_support::EndLimit);
    ASSERT_TRUE(end.exited) << end << "\n" << demo.standardError();
    EXPECT_EQ(end.exitCode, ExitFailed);
    EXPECT_EQ(demo.standardError(), "opengl-sample: SDL_VIDEODRIVER=" + std::string(driver) +
                                        " shows no window: unset it, or name x11 or wayland\n");
  }
}

}  // namespace
