// The autopilot on the real binary under Xvfb, driven by real keys and
// pointer moves through XTest and judged by what the demo prints: F12's
// command names the flight's moment while the pilot has the camera (and
// draws that frame again, byte for byte), the offsets and angles once a key
// or a drag has taken the camera over; in fullscreen the pointer hides while the city
// flies and shows again at a key or a move.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/screenshot_key.h"

namespace {

using test_support::PrintedScreenshot;

// A watchdog against a hang, not a measurement.
constexpr std::chrono::seconds PointerLimit{60};
// X's left pointer button, and the wheel's notch away from the user.
constexpr unsigned LeftButton = 1;
constexpr unsigned WheelAway = 4;

// The value of --flight-time in a printed command; none without one.
std::optional<double> flightTimeOf(const std::optional<PrintedScreenshot>& printed) {
  if (!printed) return std::nullopt;
  const std::vector<std::string> words = test_support::wordsOf(printed->command);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "--flight-time") return std::strtod(words[i + 1].c_str(), nullptr);
  return std::nullopt;
}

bool placesTheCamera(const std::optional<PrintedScreenshot>& printed) {
  return printed && printed->command.find(" --offset ") != std::string::npos &&
         printed->command.find(" --angles ") != std::string::npos;
}

class AutopilotOnXvfb : public ::testing::Test {
 protected:
  void startDemo(const std::vector<std::string>& arguments) {
    test_support::DemoLaunch launch;
    launch.arguments = arguments;
    launch.workingDirectory = scratch.path().string();
    x.start(launch);
    ASSERT_TRUE(x.waitForWindow());
    driver.focusWindow();
    driver.sync();
    ASSERT_TRUE(x.waitForFlight());
  }

  std::optional<PrintedScreenshot> screenshot() { return test_support::pressScreenshotKey(x); }

  ::testing::AssertionResult snapshotMatches(const std::optional<PrintedScreenshot>& printed) {
    return test_support::snapshotMatches(printed, scratch.path(), scratch.path() / "elsewhere",
                                         SNAPSHOT_TOOL);
  }

  void closeDemo() {
    driver.requestClose();
    driver.sync();
    EXPECT_TRUE(x.endsWith(ExitClosed));
    EXPECT_EQ(x.demo().standardError(), "");
  }

  ::testing::AssertionResult pointerComesTo(bool shows, const char* after) {
    if (test_support::pollUntil([&] { return driver.pointerShows() == shows; }, PointerLimit))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pointer was still " << (shows ? "hidden" : "shown")
                                         << " " << test_support::describe(PointerLimit) << " after "
                                         << after;
  }

  test_support::ScratchFolder scratch{"autopilot-e2e"};
  test_support::DemoUnderXvfb x{"1024x768x24"};
  test_support::XDriver& driver = x.driver();
};

TEST_F(AutopilotOnXvfb, FliesByTimeStopsOnSpaceGivesWayToTheKeysAndF12DrawsItsFramesAgain) {
  startDemo({"--autopilot", "--seed", "2026"});
  const std::optional<PrintedScreenshot> flying = screenshot();
  const std::optional<PrintedScreenshot> later = screenshot();
  ASSERT_TRUE(flightTimeOf(flying)) << (flying ? flying->command : "");
  ASSERT_TRUE(flightTimeOf(later)) << (later ? later->command : "");
  EXPECT_FALSE(placesTheCamera(flying)) << flying->command;
  EXPECT_GT(*flightTimeOf(later), *flightTimeOf(flying)) << "the flight did not move on";

  // Stopped, the camera stays at one moment of the flight.
  test_support::tapKey(driver, XK_space);
  const std::optional<PrintedScreenshot> stopped = screenshot();
  const std::optional<PrintedScreenshot> stillStopped = screenshot();
  ASSERT_TRUE(flightTimeOf(stopped)) << (stopped ? stopped->command : "");
  EXPECT_GE(*flightTimeOf(stopped), *flightTimeOf(later));
  EXPECT_EQ(flightTimeOf(stillStopped), flightTimeOf(stopped));

  // Given back, the flight goes on from there; a move key takes the camera
  // over again, and the command places it by its offsets and angles.
  test_support::tapKey(driver, XK_space);
  const std::optional<PrintedScreenshot> resumed = screenshot();
  ASSERT_TRUE(flightTimeOf(resumed)) << (resumed ? resumed->command : "");
  EXPECT_GT(*flightTimeOf(resumed), *flightTimeOf(stopped));
  test_support::tapKey(driver, XK_r);
  const std::optional<PrintedScreenshot> takenOver = screenshot();
  EXPECT_TRUE(placesTheCamera(takenOver)) << (takenOver ? takenOver->command : "");
  EXPECT_FALSE(flightTimeOf(takenOver));
  // And so does a drag of the view with the left button.
  test_support::tapKey(driver, XK_space);
  EXPECT_TRUE(flightTimeOf(screenshot()));
  driver.movePointer(400, 300);
  driver.pressButton(LeftButton);
  driver.movePointer(460, 320);
  driver.releaseButton(LeftButton);
  driver.sync();
  const std::optional<PrintedScreenshot> dragged = screenshot();
  EXPECT_TRUE(placesTheCamera(dragged)) << (dragged ? dragged->command : "");
  closeDemo();

  // One frame of the flight and one stopped, drawn again by city-snapshot.
  EXPECT_TRUE(snapshotMatches(later));
  EXPECT_TRUE(snapshotMatches(stopped));
}

TEST_F(AutopilotOnXvfb, InFullscreenSpaceStartsTheFlightAndHidesThePointerUntilAMoveOrAKey) {
  startDemo({"--fullscreen", "--seed", "7"});
  driver.movePointer(100, 100);
  driver.sync();
  ASSERT_TRUE(pointerComesTo(true, "the demo started"));
  const std::optional<PrintedScreenshot> before = screenshot();
  EXPECT_TRUE(placesTheCamera(before)) << (before ? before->command : "");

  test_support::tapKey(driver, XK_space);
  EXPECT_TRUE(pointerComesTo(false, "Space started the flight"));
  EXPECT_TRUE(flightTimeOf(screenshot()));
  driver.movePointer(140, 120);
  driver.sync();
  EXPECT_TRUE(pointerComesTo(true, "the pointer moved"));

  // Stopped and started again: hidden again, until any key. (F12 between
  // the two: SDL takes a release and a press of one key at one moment for
  // the key's auto-repeat.)
  test_support::tapKey(driver, XK_space);
  EXPECT_TRUE(flightTimeOf(screenshot()));  // stopped, the camera left where the pilot had it
  test_support::tapKey(driver, XK_space);
  EXPECT_TRUE(pointerComesTo(false, "Space started the flight again"));
  test_support::tapKey(driver, XK_Shift_L);
  EXPECT_TRUE(pointerComesTo(true, "Shift was pressed"));
  // Shift takes nothing over: still in flight.
  EXPECT_TRUE(flightTimeOf(screenshot()));
  closeDemo();
}

// As an idle timer starts it: in flight over the whole screen from the first
// frame, the pointer never touched. Hidden then, and still hidden frames
// later; the wheel, which takes the camera over, shows it.
TEST_F(AutopilotOnXvfb, StartedInFlightInFullscreenHidesThePointerUntilTheWheelTakesOver) {
  startDemo({"--fullscreen", "--autopilot", "--seed", "7"});
  ASSERT_TRUE(pointerComesTo(false, "the demo started in flight"));
  for (int frame = 0; frame < 3; ++frame) {
    const test_support::WindowPicture before = driver.capture();
    ASSERT_TRUE(test_support::pollUntil([&] { return !(driver.capture() == before); },
                                        test_support::FlightLimit))
        << "the flight drew no new frame within " << test_support::describe(test_support::FlightLimit);
  }
  EXPECT_FALSE(driver.pointerShows()) << "the pointer showed again while the city flew on";

  driver.pressButton(WheelAway);
  driver.releaseButton(WheelAway);
  driver.sync();
  EXPECT_TRUE(pointerComesTo(true, "a wheel notch"));
  EXPECT_TRUE(placesTheCamera(screenshot())) << "the wheel did not take the camera over";
  closeDemo();
}

}  // namespace
