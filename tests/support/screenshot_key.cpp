/*
 * Presses F12 in a running demo, picks the two lines this adds to its standard output, and checks
 * that the printed command draws the same picture again. pressScreenshotKey's result goes straight
 * into snapshotMatches, which turns a missing one into a failure.
 */
#include "support/screenshot_key.h"

#include <X11/keysym.h>

#include "app/shell.h"
#include "support/files.h"

namespace test_support {

namespace fs = std::filesystem;

void tapKey(XDriver& driver, unsigned long keysym) {
  driver.pressKey(driver.keycodeOf(keysym));
  driver.releaseKey(driver.keycodeOf(keysym));
  driver.sync();
}

std::optional<PrintedScreenshot> pressScreenshotKey(DemoUnderXvfb& x) {
  // Counted before the key press, so that earlier output is not taken for the answer: with 3 lines
  // before, the wait is for 5, and lines[3] and lines[4] are the file and the command.
  const size_t linesBefore = linesOf(x.demo().standardOutput()).size();
  tapKey(x.driver(), XK_F12);
  const auto printed = [&](const std::string& out) { return linesOf(out).size() >= linesBefore + 2; };
  if (!x.demo().waitForOutput(printed, ScreenshotLimit)) {
    ADD_FAILURE() << "F12 printed no screenshot within " << describe(ScreenshotLimit) << "; " << x.said()
                  << "; " << x.driver().focusAndWindowsTitled(MainWindowTitle);
    return std::nullopt;
  }
  const std::vector<std::string> lines = linesOf(x.demo().standardOutput());
  return PrintedScreenshot{lines[linesBefore], lines[linesBefore + 1]};
}

::testing::AssertionResult snapshotMatches(const std::optional<PrintedScreenshot>& printed,
                                           const fs::path& folder, const fs::path& elsewhere,
                                           const std::string& snapshotTool) {
  if (!printed) return ::testing::AssertionFailure() << "no screenshot printed";
  const std::vector<std::string> arguments = wordsOf(printed->command);
  if (arguments.empty() || arguments[0] != snapshotTool)
    return ::testing::AssertionFailure() << "not this build's city-snapshot: " << printed->command;
  fs::create_directories(elsewhere);
  Command command{"/bin/sh", {"-c", printed->command}, withoutDisplay()};
  // A relative output name in the command then lands here and does not overwrite the demo's
  // screenshot.
  command.workingDirectory = elsewhere.string();
  const ProcessRun run = runToEnd(command);
  // A command killed by a signal or the watchdog fails here too, as its exitCode stays -1.
  if (run.exitCode != 0)
    return ::testing::AssertionFailure() << printed->command << " failed: " << run.err;
  const std::string shot = fileContents(folder / printed->file);
  // Takes the command's last word as the name of the file it writes.
  const std::string again = fileContents(elsewhere / arguments.back());
  // Two empty pictures would compare equal, so an empty screenshot counts as a failure.
  if (shot.empty() || shot != again)
    return ::testing::AssertionFailure() << printed->file << " (" << shot.size()
                                         << " bytes) differs from what " << printed->command
                                         << " wrote (" << again.size() << " bytes)";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type space = line.find(' ', start);
    // At the last word `space` is npos, and substr cuts the huge length at the line's end. Two
    // spaces in a row give an empty word, and quotes mean nothing here.
    words.push_back(line.substr(start, space - start));
    if (space == std::string::npos) return words;
    start = space + 1;
  }
}

}  // namespace test_support
