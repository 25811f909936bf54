// The real binary's window on Xvfb under a real window manager (Debian's
// openbox), under one that says it reports frames but never does, and under
// none: frame and client area together are 800 x 600 (the frame read with
// xprop from _NET_FRAME_EXTENTS, the client with xwininfo), and closing the
// window, through the manager where there is one (wmctrl -c), ends the run
// with exit code 1. Openbox's frame going between two requests of the demo
// that name it is no fault of the demo's.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/exit_report_line.h"

// Last: Xlib's macros (None, Bool, Status) would clash with what comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using test_support::Command;
using test_support::Process;

constexpr int OuterWidth = MainWindowWidth;
constexpr int OuterHeight = MainWindowHeight;
// Watchdogs against a hang, not measurements.
constexpr std::chrono::seconds ManagerLimit{60};
constexpr std::chrono::seconds FitLimit{30};

enum class Manager { Nothing, Openbox, SilentClaim };

void PrintTo(Manager manager, std::ostream* out) {
  const char* const names[] = {"no manager", "openbox", "a manager that never reports"};
  *out << names[static_cast<int>(manager)];
}

struct Frame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct Sizes {
  int clientWidth = 0, clientHeight = 0;
  Frame frame;
  int outerWidth() const { return frame.left + clientWidth + frame.right; }
  int outerHeight() const { return frame.top + clientHeight + frame.bottom; }
};

std::string outputOf(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

// Whether a window manager frames windows now: a window of the test's own,
// mapped, gets a frame reported on it (_NET_FRAME_EXTENTS). Openbox claims
// the screen (_NET_SUPPORTING_WM_CHECK) well before that: it lists what it
// supports (_NET_SUPPORTED, which the demo reads to decide whether to wait
// for its frame) only after, and loads its configuration, theme and fonts
// before its event loop handles any window, seconds on a loaded machine. A
// demo started in between found no frame reports to wait for, or waited for
// its window to show past the window watchdog.
bool framesWindows(const std::string& displayName, std::chrono::milliseconds limit) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) throw std::runtime_error("cannot open display " + displayName);
  const Window probe =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
  XMapWindow(display, probe);
  XSync(display, False);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const bool framed = test_support::pollUntil(
      [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL,
                                            &type, &format, &count, &after, &data) == Success &&
                         count == 4;
        if (data) XFree(data);
        return has;
      },
      limit);
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return framed;
}

// What a manager that frames windows announces, with no manager behind it
// to report any frame.
void claimFrameReports(const std::string& displayName) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) throw std::runtime_error("cannot open display " + displayName);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XChangeProperty(display, DefaultRootWindow(display), supported, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&extents), 1);
  XCloseDisplay(display);
}

// Openbox on a display, with a home of its own: it keeps its session and
// cache there, and other tests may run openboxes at the same time.
class Openbox {
 public:
  explicit Openbox(const std::string& displayName)
      : displayName(displayName),
        process(Command{"/usr/bin/openbox",
                        {},
                        {{"DISPLAY", displayName},
                         {"HOME", home.path().string()},
                         {"XDG_CONFIG_HOME", home.path().string() + "/.config"},
                         {"XDG_CACHE_HOME", home.path().string() + "/.cache"},
                         {"XDG_DATA_HOME", home.path().string() + "/.local/share"},
                         {"SESSION_MANAGER", std::nullopt}}}) {}

  // It frames windows now.
  ::testing::AssertionResult framing() {
    if (framesWindows(displayName, ManagerLimit) && process.running())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "openbox framed no window within " << test_support::describe(ManagerLimit) << " ("
           << said() << ")";
  }

  // "running: what it wrote on standard error", for a failure message.
  std::string said() {
    return std::string(process.running() ? "running" : "gone") + ": " + process.standardError();
  }

  Process& program() { return process; }

 private:
  std::string displayName;
  test_support::ScratchFolder home{"openbox-home-"};
  Process process;
};

class WindowUnderManager : public ::testing::TestWithParam<Manager> {
 protected:
  void SetUp() override {
    if (GetParam() == Manager::Openbox) {
      manager.emplace(x.display());
      ASSERT_TRUE(manager->framing());
    }
    if (GetParam() == Manager::SilentClaim) claimFrameReports(x.display());
    test_support::DemoLaunch launch;
    launch.exitReport = true;
    x.start(launch);
    ASSERT_TRUE(x.waitForWindow())
        << (manager ? "; openbox " + manager->said() : std::string());
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", driver.windowId());
    window = id;
  }

  // Client size from xwininfo, frame from xprop (none: no frame).
  Sizes sizes() {
    Sizes sizes;
    const std::string prefix = "DISPLAY=" + x.display() + " ";
    const std::string info = outputOf(prefix + "xwininfo -id " + window + " 2>/dev/null");
    const size_t width = info.find("Width:");
    const size_t height = info.find("Height:");
    if (width != std::string::npos) sizes.clientWidth = std::stoi(info.substr(width + 6));
    if (height != std::string::npos) sizes.clientHeight = std::stoi(info.substr(height + 7));
    const std::string property =
        outputOf(prefix + "xprop -id " + window + " _NET_FRAME_EXTENTS 2>/dev/null");
    Frame& f = sizes.frame;
    const size_t equals = property.find('=');
    if (equals != std::string::npos)
      std::sscanf(property.c_str() + equals + 1, " %d, %d, %d, %d", &f.left, &f.right, &f.top,
                  &f.bottom);
    return sizes;
  }

  // The demo fits its window right after showing it: a bounded wait for the
  // outer size asked for, then what there is.
  Sizes fittedSizes() {
    Sizes now;
    test_support::pollUntil(
        [&] {
          now = sizes();
          return now.outerWidth() == OuterWidth && now.outerHeight() == OuterHeight;
        },
        FitLimit);
    return now;
  }

  void close() {
    if (GetParam() == Manager::Openbox) {
      outputOf("DISPLAY=" + x.display() + " wmctrl -c '" + MainWindowTitle + "'");
    } else {
      driver.requestClose();
      driver.sync();
    }
  }

  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
  std::optional<Openbox> manager;
  std::string window;
};

TEST_P(WindowUnderManager, FrameAndClientAreTogether800x600AndClosingEndsWithCodeOne) {
  const Sizes fitted = fittedSizes();
  EXPECT_EQ(fitted.outerWidth(), OuterWidth);
  EXPECT_EQ(fitted.outerHeight(), OuterHeight);
  const Frame& f = fitted.frame;
  if (GetParam() == Manager::Openbox)
    EXPECT_GT(f.left + f.right + f.top + f.bottom, 0) << "openbox put no frame on the window";
  else
    EXPECT_EQ(f.left + f.right + f.top + f.bottom, 0);

  close();
  ASSERT_TRUE(x.endsWith(ExitClosed));
  // Nothing on stderr but the exit report, whose viewport is the client area.
  const auto lines = test_support::linesOf(x.demo().standardError());
  ASSERT_EQ(lines.size(), 1u) << x.demo().standardError();
  const test_support::ExitReport report = test_support::parseExitReport(lines[0]);
  ASSERT_TRUE(report.found) << lines[0];
  EXPECT_EQ(report.viewport[2], fitted.clientWidth);
  EXPECT_EQ(report.viewport[3], fitted.clientHeight);
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowUnderManager,
                         ::testing::Values(Manager::Nothing, Manager::Openbox,
                                           Manager::SilentClaim),
                         [](const ::testing::TestParamInfo<Manager>& info) {
                           switch (info.param) {
                             case Manager::Nothing:
                               return "NoManager";
                             case Manager::Openbox:
                               return "Openbox";
                             case Manager::SilentClaim:
                               return "ManagerThatNeverReports";
                           }
                           return "";
                         });

// The window's parent and whether the root has `child` and not `gone` among
// its children, as the server has them now.
Window parentOf(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

bool onTheRootWithout(Display* display, Window child, Window gone) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  bool hasChild = false, hasGone = false;
  for (unsigned int i = 0; i < count; ++i) {
    hasChild = hasChild || children[i] == child;
    hasGone = hasGone || children[i] == gone;
  }
  if (children) XFree(children);
  return hasChild && !hasGone;
}

// The demo stopped right after X told it which window is its window's
// parent, openbox's frame, so that its next request names the frame; openbox
// ended meanwhile, its frame gone and the window back on the root (as when
// openbox lets a closed window go). That request's refusal is a race between
// clients, no fault of the demo's: it flies on, and a close ends it with
// code 1 and nothing on standard error but the exit report.
TEST(ManagerEnding, AFrameGoneBetweenTwoRequestsNamingItIsNoFault) {
  test_support::DemoUnderXvfb x;
  Openbox openbox(x.display());
  ASSERT_TRUE(openbox.framing());
  test_support::DemoLaunch launch;
  launch.exitReport = true;
  launch.environment = {{"LD_PRELOAD", test_support::preloadAhead(X_CALL_STOP)},
                        {"SAMPLE_X_STOP_AT", "framed-parent"}};
  x.start(launch);
  ASSERT_TRUE(x.demo().waitUntilStopped(test_support::FlightLimit))
      << "the demo never learnt that its window is in a frame; " << x.said();
  ASSERT_TRUE(x.waitForWindow());

  Display* display = XOpenDisplay(x.display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = x.driver().windowId();
  const Window frame = parentOf(display, window);
  openbox.program().sendSignal(SIGTERM);
  const test_support::ProcessEnd end = openbox.program().waitForEnd(ManagerLimit);
  EXPECT_TRUE(end.exited) << end;
  const bool left = test_support::pollUntil(
      [&] { return onTheRootWithout(display, window, frame); }, ManagerLimit);
  XCloseDisplay(display);
  ASSERT_TRUE(left) << "the frame 0x" << std::hex << frame << " did not go within "
                    << test_support::describe(ManagerLimit);

  x.demo().sendSignal(SIGCONT);
  ASSERT_TRUE(x.waitForFlight());
  x.driver().requestClose();
  x.driver().sync();
  ASSERT_TRUE(x.endsWith(ExitClosed));
  const auto lines = test_support::linesOf(x.demo().standardError());
  ASSERT_EQ(lines.size(), 1u) << x.demo().standardError();
  EXPECT_TRUE(test_support::parseExitReport(lines[0]).found) << lines[0];
}

}  // namespace
