#pragma once
// The demo's screenshot key from outside, for end-to-end tests: F12 through
// the X driver, the two lines it prints (the file's name, then the
// city-snapshot command), and the command run as printed, its picture
// against the screenshot byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/demo_under_xvfb.h"

namespace test_support {

// A watchdog against a hang, not a measurement.
constexpr std::chrono::seconds ScreenshotLimit{60};

struct PrintedScreenshot {
  std::string file;     // the PNG's name, in the demo's folder
  std::string command;  // the city-snapshot command that draws it again
};

// Presses and releases the key of `keysym` (an XK_ value).
void tapKey(XDriver& driver, unsigned long keysym);

// F12, and the two lines it prints; none, with a failure added, when they
// do not come within ScreenshotLimit.
std::optional<PrintedScreenshot> pressScreenshotKey(DemoUnderXvfb& x);

// Runs the printed command as printed, by the shell, in a new folder
// `elsewhere`; succeeds when it started `snapshotTool` and wrote the
// picture saved in `folder`, byte for byte.
::testing::AssertionResult snapshotMatches(const std::optional<PrintedScreenshot>& printed,
                                           const std::filesystem::path& folder,
                                           const std::filesystem::path& elsewhere,
                                           const std::string& snapshotTool);

// The words of a line, split at spaces.
std::vector<std::string> wordsOf(const std::string& line);

}  // namespace test_support
