// The camera keys on the real binary: a generated city in a real X window
// under its own Xvfb, real key presses through the X server (XTest), the
// window's picture read back from the server. The city's centre point, a
// 5-pixel square in the open ground around the origin, shows where the scene
// has gone.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "support/centre_marker.h"
#include "support/demo_under_xvfb.h"

namespace {

using test_support::WindowPicture;

constexpr int ClientWidth = MainWindowWidth;
constexpr int ClientHeight = MainWindowHeight;
// Watchdogs against a hang, not measurements.
constexpr int PollMilliseconds = 100;
constexpr int KeyHeldPolls = 600;
constexpr int SettlePolls = 200;
// A frame can take longer than a poll on a loaded machine: the picture counts
// as settled once this many captures in a row agree.
constexpr int SettledCaptures = 8;
// How far a held key must carry the centre point before it is let go.
constexpr double Travel = 24.0;

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds)); }

using Point = test_support::MarkerPoint;
using test_support::centreMarker;

class CameraOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override { x.start(); }

  WindowPicture capture() { return driver.capture(); }

  // The first frame of the city: the progress screen has no sky.
  std::optional<Point> firstFrame() {
    const ::testing::AssertionResult flying = x.waitForFlight();
    if (!flying) {
      ADD_FAILURE() << flying.message();
      return std::nullopt;
    }
    std::optional<Point> point;
    test_support::pollUntil([&] { return (point = centreMarker(capture())).has_value(); },
                            test_support::FlightLimit);
    return point;
  }

  // The picture once SettledCaptures captures in a row agree.
  WindowPicture settled() {
    WindowPicture last = capture();
    int agreeing = 1;
    for (int poll = 0; poll < SettlePolls && agreeing < SettledCaptures; ++poll) {
      pause();
      WindowPicture next = capture();
      agreeing = next == last ? agreeing + 1 : 1;
      last = std::move(next);
    }
    return last;
  }

  // No key held: a while later the window shows the very same picture.
  bool staysAsItIs(const WindowPicture& picture) {
    for (int i = 0; i < SettledCaptures; ++i) pause();
    return capture() == picture;
  }

  // Holds the key until the centre point has travelled far enough (or gone).
  void holdUntilMoved(unsigned long keysym, Point from) {
    const uint8_t key = driver.keycodeOf(keysym);
    driver.pressKey(key);
    driver.sync();
    for (int poll = 0; poll < KeyHeldPolls; ++poll) {
      pause();
      const std::optional<Point> at = centreMarker(capture());
      if (!at || std::hypot(at->x - from.x, at->y - from.y) >= Travel) break;
    }
    driver.releaseKey(key);
    driver.sync();
  }

  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
};

// W, A and F, each held and let go, from where the last one left the scene.
TEST_F(CameraOnXvfb, HeldKeysMoveTheSceneAndReleasingStopsIt) {
  ASSERT_TRUE(x.waitForWindow());
  driver.focusWindow();
  driver.sync();
  const std::optional<Point> start = firstFrame();
  ASSERT_TRUE(start) << "no city frame with its centre point within "
                     << test_support::describe(test_support::FlightLimit) << "; " << x.said();
  // At the start the camera hangs over (-20, -20): the centre is drawn
  // above and to the right of the middle of the window.
  EXPECT_GT(start->x, ClientWidth / 2);
  EXPECT_LT(start->y, ClientHeight / 2);
  EXPECT_TRUE(staysAsItIs(settled())) << "the picture changes with no key held";

  struct Case {
    unsigned long keysym;
    const char* key;
    const char* motion;
  };
  Point from = *start;
  for (const Case& c : {Case{XK_w, "w", "towards the bottom"}, Case{XK_a, "a", "to the right"},
                        Case{XK_f, "f", "nearer"}}) {
    SCOPED_TRACE(c.key);
    holdUntilMoved(c.keysym, from);
    const WindowPicture still = settled();
    const std::optional<Point> stopped = centreMarker(still);
    ASSERT_TRUE(stopped) << "centre point lost";
    const double dx = stopped->x - from.x;
    const double dy = stopped->y - from.y;
    if (c.key[0] == 'w') {
      EXPECT_GE(dy, Travel - 2) << c.motion;
      EXPECT_LE(std::abs(dx), 2.0) << c.motion;
    } else if (c.key[0] == 'a') {
      EXPECT_GE(dx, Travel - 2) << c.motion;
      EXPECT_LE(std::abs(dy), 2.0) << c.motion;
    } else {
      // Nearer: the point runs outward from the middle of the window, along
      // the line through it.
      const Point middle = {ClientWidth / 2.0, ClientHeight / 2.0};
      const double before = std::hypot(from.x - middle.x, from.y - middle.y);
      const double after = std::hypot(stopped->x - middle.x, stopped->y - middle.y);
      EXPECT_GT(after, before + Travel - 2) << c.motion;
      const double across = (from.x - middle.x) * (stopped->y - middle.y) - (from.y - middle.y) * (stopped->x - middle.x);
      EXPECT_LT(std::abs(across) / (before * after), 0.05) << c.motion;
    }
    EXPECT_TRUE(staysAsItIs(still)) << "the scene still moves after the key was released";
    from = *stopped;
  }
  EXPECT_TRUE(x.demo().running());
}

}  // namespace
