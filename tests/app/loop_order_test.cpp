// The loop's order under a scripted window: a stop signal is taken ahead of
// the queued input, once, and the events behind it are still handled,
// without a frame; the screenshot key asks for the frame of its own pass,
// which is drawn as any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/scripted_window.h"

namespace {

using platform::EventKind;

constexpr uint32_t KeyW = 'W';
constexpr uint32_t KeyA = 'A';

// A scripted window on which a stop signal can be made to have come.
class SignalledWindow : public test_support::ScriptedWindow {
 public:
  bool stopRequested() override { return stopped; }
  bool stopped = false;
};

class LoopOrder : public ::testing::Test {
 protected:
  // Steps that record themselves among the window's calls; `onDraw` runs
  // inside each draw.
  FrameSteps recordingSteps() {
    return {[this] {
              window.calls.push_back("draw");
              ++draws;
              if (onDraw) onDraw();
            },
            [this] { window.calls.push_back("move"); }, [this] { window.calls.push_back("ask"); }};
  }

  size_t count(const std::string& call) const {
    return static_cast<size_t>(std::count(window.calls.begin(), window.calls.end(), call));
  }

  // The calls after the first `call`.
  std::vector<std::string> callsAfter(const std::string& call) const {
    auto at = std::find(window.calls.begin(), window.calls.end(), call);
    return at == window.calls.end() ? std::vector<std::string>{}
                                    : std::vector<std::string>(at + 1, window.calls.end());
  }

  SignalledWindow window;
  InputState input;
  int draws = 0;
  std::function<void()> onDraw;
};

TEST_F(LoopOrder, AStopSignalIsTakenAheadOfTheQueuedInputAndOnlyOnce) {
  for (int i = 0; i < 5; ++i) {
    window.keyDown(KeyW);
    window.keyUp(KeyW);
  }
  window.keyDown(KeyA);
  // The signal comes while the second frame is drawn: nine events wait.
  onDraw = [this] { window.stopped = draws == 2; };
  runMainLoop(window, input, recordingSteps());

  EXPECT_EQ(draws, 2);
  EXPECT_EQ(count("destroy"), 1u);
  EXPECT_EQ(count("postQuit"), 1u);
  // The events behind the signal were still handled, without a frame.
  EXPECT_EQ(callsAfter("postQuit"), std::vector<std::string>{});
  EXPECT_TRUE(window.queue.empty());
  EXPECT_EQ(input.keys.flags[KeyW], 0);
  EXPECT_EQ(input.keys.flags[KeyA], 1);
}

// The stop watchdog hears of every pass, those that only take the events
// left after a close included: the loop is going on.
TEST_F(LoopOrder, EveryPassEndsWithPassEndedDrawnOrNot) {
  for (int i = 0; i < 4; ++i) window.keyDown(KeyW);
  onDraw = [this] { window.stopped = draws == 2; };
  FrameSteps steps = recordingSteps();
  int passes = 0;
  steps.passEnded = [&] { ++passes; };
  runMainLoop(window, input, steps);

  // Two drawn, the stop's, and one for each of the two events behind it;
  // the quit's pass ends the loop.
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(passes, 5);
}

TEST_F(LoopOrder, TheScreenshotKeyAsksOnItsKeyDownAndItsPassDrawsAsAnyOther) {
  window.keyDown(ScreenshotKey);
  window.keyUp(ScreenshotKey);
  window.keyDown(KeyW);
  window.keyDown(ScreenshotKey);
  window.push(EventKind::Close);
  runMainLoop(window, input, recordingSteps());

  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"ask", "draw", "move", "draw", "move", "draw", "move", "ask",
                                      "draw", "move", "destroy", "postQuit"}));
}

TEST_F(LoopOrder, WithoutAScreenshotStepTheKeyIsAnOrdinaryKey) {
  window.keyDown(ScreenshotKey);
  window.push(EventKind::Close);
  FrameSteps steps = recordingSteps();
  steps.askScreenshot = nullptr;
  runMainLoop(window, input, steps);

  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw", "move", "destroy", "postQuit"}));
  EXPECT_EQ(input.keys.flags[ScreenshotKey], 1);
}

}  // namespace
