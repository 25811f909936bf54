// The real demo against an X server that fails it: the server going away at
// each step of the start-up, an address-space limit that makes the GL
// driver fail, and its window destroyed by another client in the flight.
// Each ends in one line and exit code 2 (or, inside Mesa, a crash the man
// page lists), never in Xlib's own lines, never with the code of a closed
// window, and "the X connection ... was lost" only when it was. A question
// about a window that has gone ends nothing, and the window destroyed as the
// demo closes it ends the run as the close does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/process.h"
#include "support/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would clash with what comes before.
#include <X11/Xlib.h>

namespace {

using test_support::Command;
using test_support::Process;
using test_support::ProcessEnd;

using test_support::EndLimit;
using test_support::FlightLimit;
// A watchdog, not a measurement.
constexpr std::chrono::seconds StageLimit{60};

// How far the start-up has come, seen from outside: the libraries the
// window's GL set-up maps one after the other (the GLX front end, Mesa's
// GLX, its dispatch, the driver, the driver's compiler and its sensors).
// The first, empty, is the program's very start.
const char* const StartUpStages[] = {"",           "/libGLX.so",    "/libGLX_mesa.so",
                                     "/libglapi.so", "/swrast_dri.so", "/libLLVM",
                                     "/libsensors.so"};
// Runs per stage: the moment the demo is caught at varies a little around
// each stage, so that together they cover the whole start-up.
constexpr int RunsPerStage = 4;

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stops the demo (SIGSTOP) as soon as its memory maps `library`; false if it
// ended first or the watchdog ran out.
bool stopWhenMapped(Process& demo, const std::string& library) {
  const std::string maps = "/proc/" + std::to_string(demo.pid()) + "/maps";
  const auto deadline = std::chrono::steady_clock::now() + StageLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (readAll(maps).find(library) != std::string::npos) return demo.sendSignal(SIGSTOP);
    if (!demo.running()) return false;
  }
  return false;
}

std::vector<std::string> ourLines(const std::string& err) {
  std::vector<std::string> lines;
  for (const std::string& line : test_support::linesOf(err))
    if (line.rfind("opengl-sample: ", 0) == 0) lines.push_back(line);
  return lines;
}

Command demoOn(const std::string& display) {
  return Command{test_support::demoBinary(), {"--seed", "3"}, {{"DISPLAY", display}}};
}

TEST(XServerGone, AtEveryStepOfTheStartUpTheDemoSaysSoInOneLineWithCodeTwo) {
  for (const char* stage : StartUpStages) {
    for (int run = 0; run < RunsPerStage; ++run) {
      SCOPED_TRACE(std::string("stopped at '") + stage + "', run " + std::to_string(run));
      test_support::DemoUnderXvfb x;
      test_support::DemoLaunch launch;
      launch.arguments = {"--seed", "3"};
      x.start(launch);
      const bool caught = *stage == '\0' ? x.demo().sendSignal(SIGSTOP) : stopWhenMapped(x.demo(), stage);
      ASSERT_TRUE(caught) << "the demo ended before it mapped " << stage << "; " << x.said();
      const std::string display = x.loseServer();
      x.demo().sendSignal(SIGCONT);
      ASSERT_TRUE(x.endsWith(ExitFailed));
      const std::string err = x.demo().standardError();
      const bool lost = err == "opengl-sample: the X connection to " + display + " was lost\n";
      const bool neverOpened =
          err.rfind("opengl-sample: cannot open the display " + display, 0) == 0 &&
          test_support::linesOf(err).size() == 1;
      EXPECT_TRUE(lost || neverOpened) << err;
    }
  }
}

// What the test above stands on: a server that vanished keeps its display
// number until its fixture goes, so a demo that tries the number only then
// is refused at once instead of reaching the next test's server and flying
// there. Xvfb's -displayfd, as every test starts it, reads no lock file and
// takes the lowest number whose abstract socket address it can bind. A
// client connected as the server goes (as the tests' X driver is) has a
// socket on the server's side that names the same address.
TEST(XServerGone, ItsDisplayNumberStaysTakenAndRefusesClients) {
  test_support::XvfbServer server;
  const std::string display = server.display();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
  name.copy(address.sun_path + 1, name.size());
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  // Connected at the socket's level (Xlib would end this process once the
  // server is gone): the server has accepted it once it answers the set-up.
  const int connected = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(connected, 0);
  ASSERT_EQ(connect(connected, reinterpret_cast<const sockaddr*>(&address), length), 0);
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(write(connected, setup, sizeof setup), static_cast<ssize_t>(sizeof setup));
  unsigned char answer = 0;
  ASSERT_EQ(read(connected, &answer, 1), 1) << display << " did not answer";
  server.vanish();
  close(connected);
  const int probe = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(probe, 0);
  EXPECT_NE(bind(probe, reinterpret_cast<const sockaddr*>(&address), length), 0)
      << "another server could take " << display;
  close(probe);
  Display* client = XOpenDisplay(display.c_str());
  EXPECT_EQ(client, nullptr) << "a client reached " << display;
  if (client) XCloseDisplay(client);
}

// SDL 2.26 asks where a window's parent is after each ConfigureNotify,
// outside any error handler of its own; a window manager that destroys its
// frame as it lets the window go (openbox, at a close) makes that a
// BadWindow now and then. A refusal of a request that only asks about a
// window that has gone says nothing about the connection: the demo goes on.
TEST(XServerRefusal, AQuestionAboutAWindowThatHasGoneIsHarmless) {
  test_support::ScratchFolder scratch{"vanished-window"};
  const std::string mark = (scratch.path() / "vanished").string();
  test_support::DemoUnderXvfb x;
  test_support::DemoLaunch launch;
  launch.arguments = {"--seed", "3"};
  launch.environment = {{"LD_PRELOAD", test_support::preloadAhead(VANISHED_WINDOW)},
                        {"SAMPLE_VANISHED_WINDOW_MARK", mark}};
  x.start(launch);
  ASSERT_TRUE(x.waitForFlight());
  // A resize is a ConfigureNotify, after which SDL asks where the window is.
  x.driver().resize(640, 480);
  x.driver().sync();
  ASSERT_TRUE(test_support::pollUntil([&] { return std::filesystem::exists(mark) || !x.demo().running(); },
                                      EndLimit))
      << "no request asked about a window; " << x.said();
  x.driver().requestClose();
  x.driver().sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves terabytes of shadow memory at the start.
constexpr const char* AddressSpaceLimitsUnusable = "AddressSanitizer cannot start under ulimit -v";
#else
constexpr const char* AddressSpaceLimitsUnusable = nullptr;
#endif

// Limits in KB of address space, each with the start-up step it breaks on
// this machine's Mesa: where the driver cannot even be loaded, the server's
// own GLX refuses the context.
struct LimitCase {
  rlim_t kilobytes;
  const char* expectedLine;  // the start of the one line; null: see below
};

constexpr LimitCase LimitCases[] = {
    {150000, "opengl-sample: the X server refused a request ("},
    {200000, "opengl-sample: the X server refused a request ("},
};

TEST(AddressSpaceLimit, AnXProtocolErrorEndsInOneLineWithCodeTwo) {
  if (AddressSpaceLimitsUnusable) GTEST_SKIP() << AddressSpaceLimitsUnusable;
  test_support::XvfbServer xvfb;
  for (const LimitCase& limit : LimitCases) {
    SCOPED_TRACE("ulimit -v " + std::to_string(limit.kilobytes));
    Command command = demoOn(xvfb.display());
    command.limits.push_back({RLIMIT_AS, limit.kilobytes * 1024});
    Process demo(command);
    const ProcessEnd end = demo.waitForEnd(EndLimit);
    const std::string err = demo.standardError();
    ASSERT_TRUE(end.exited) << end << "\n" << err;
    EXPECT_EQ(end.exitCode, ExitFailed) << err;
    EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << err;
    const std::vector<std::string> lines = ourLines(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind(limit.expectedLine, 0), 0u) << err;
  }
}

// Across the limits where the start-up fails, in whatever way: the server is
// there all along, so the demo never says the connection was lost, never
// ends with the code of a closed window and never prints Xlib's lines. A
// crash by a signal is Mesa's (the man page gives the limits); a demo that
// starts is let run to its flight and closed.
TEST(AddressSpaceLimit, TheConnectionIsNeverSaidLostWhileTheServerIsThere) {
  if (AddressSpaceLimitsUnusable) GTEST_SKIP() << AddressSpaceLimitsUnusable;
  test_support::XvfbServer xvfb;
  for (rlim_t kilobytes : {150000, 250000, 1000000, 1900000, 2000000, 3000000, 4000000}) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    Command command = demoOn(xvfb.display());
    command.limits.push_back({RLIMIT_AS, kilobytes * 1024});
    Process demo(command);
    const auto seedPrinted = [](const std::string& out) { return out.find('\n') != std::string::npos; };
    if (demo.waitForOutput(seedPrinted, FlightLimit)) demo.sendSignal(SIGTERM);
    const ProcessEnd end = demo.waitForEnd(EndLimit);
    const std::string err = demo.standardError();
    EXPECT_FALSE(end.timedOut) << err;
    EXPECT_EQ(err.find("was lost"), std::string::npos) << err;
    EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << err;
    EXPECT_LE(ourLines(err).size(), 1u) << err;
    if (end.exited && end.exitCode == ExitClosed) {
      EXPECT_TRUE(seedPrinted(demo.standardOutput())) << err;
    }
  }
}

// Another client destroys the demo's window, as xkill would end a client.
void destroyWindow(const std::string& displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName.c_str());
  ASSERT_NE(display, nullptr) << "cannot open display " << displayName;
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
}

// In the flight the window is the demo's to draw in: its going is a failure.
// Once the demo has begun to close it (stopped right after withdrawing it),
// what it still sends about its window is refused, and that is no failure:
// the run ends as the close does.
TEST(WindowDestroyedByAnotherClient, InTheFlightEndsWithCodeTwoAsItClosesWithCodeOne) {
  struct Case {
    const char* when;
    bool closing;
    int exitCode;
    const char* errorStart;  // of the one line on standard error; null: nothing
  };
  const Case cases[] = {
      {"in the flight", false, ExitFailed, "opengl-sample: the X server refused a request ("},
      {"as the demo closes it", true, ExitClosed, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    test_support::DemoUnderXvfb x;
    test_support::DemoLaunch launch;
    launch.arguments = {"--seed", "3"};
    if (c.closing)
      launch.environment = {{"LD_PRELOAD", test_support::preloadAhead(X_CALL_STOP)},
                            {"SAMPLE_X_STOP_AT", "withdrawn"}};
    x.start(launch);
    ASSERT_TRUE(x.waitForFlight());
    if (c.closing) {
      x.driver().requestClose();
      x.driver().sync();
      ASSERT_TRUE(x.demo().waitUntilStopped(EndLimit))
          << "the demo did not withdraw its window; " << x.said();
    }
    destroyWindow(x.display(), x.driver().windowId());
    if (c.closing) x.demo().sendSignal(SIGCONT);
    ASSERT_TRUE(x.endsWith(c.exitCode));
    const std::string err = x.demo().standardError();
    if (!c.errorStart) {
      EXPECT_EQ(err, "");
      continue;
    }
    const std::vector<std::string> lines = test_support::linesOf(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind(c.errorStart, 0), 0u) << err;
  }
}

}  // namespace
