// The key table, the window procedure and the main loop's rules, driven by a
// scripted window: no display, no GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "camera/camera.h"
#include "camera/camera_pointer.h"
#include "camera/key_table.h"
#include "support/scripted_window.h"

namespace {

using platform::EventKind;
using test_support::ScriptedWindow;

TEST(KeyTable, StartsReleasedAndReadsTheCodeModulo256) {
  KeyTable keys;
  for (int code = 0; code < 256; ++code) EXPECT_EQ(keys.isHeld(static_cast<uint8_t>(code)), 0);
  keys.flags['W'] = 1;
  EXPECT_NE(keys.isHeld(static_cast<uint8_t>(256 + 'W')), 0);
}

// Each row is a sequence of key events from a fresh table and the flags
// that must be set afterwards (all others clear).
TEST(WindowProc, KeyEventsSetAndClearFlags) {
  struct Case {
    const char* name;
    std::vector<std::pair<EventKind, uint32_t>> events;
    std::vector<uint32_t> held;
  };
  const Case cases[] = {
      {"one key-down", {{EventKind::KeyDown, 'W'}}, {'W'}},
      {"repeated key-downs, then one key-up",
       {{EventKind::KeyDown, 'A'}, {EventKind::KeyDown, 'A'}, {EventKind::KeyDown, 'A'},
        {EventKind::KeyUp, 'A'}},
       {}},
      {"a key-up of a key never pressed", {{EventKind::KeyUp, 'S'}}, {}},
      {"two keys, one released",
       {{EventKind::KeyDown, 'I'}, {EventKind::KeyDown, 'L'}, {EventKind::KeyUp, 'I'}},
       {'L'}},
      {"codes 0 and 255 are keys", {{EventKind::KeyDown, 0}, {EventKind::KeyDown, 255}}, {0, 255}},
      {"codes of 256 or more are ignored, not wrapped",
       {{EventKind::KeyDown, 256}, {EventKind::KeyDown, 256 + 'W'}, {EventKind::KeyDown, 0xFFFFFFFFu}},
       {}},
      {"a key-up of 256 + code leaves the code held",
       {{EventKind::KeyDown, 'D'}, {EventKind::KeyUp, 256 + 'D'}},
       {'D'}},
  };
  for (const Case& c : cases) {
    ScriptedWindow window;
    InputState input;
    for (const auto& [kind, code] : c.events)
      EXPECT_EQ(windowProc(window, input, {kind, code}), 1) << c.name;
    for (uint32_t code = 0; code < 256; ++code) {
      const bool expected = std::find(c.held.begin(), c.held.end(), code) != c.held.end();
      EXPECT_EQ(input.keys.isHeld(static_cast<uint8_t>(code)), expected ? 1 : 0)
          << c.name << ": key " << code;
    }
    EXPECT_EQ(window.defaultHandled, 0) << c.name;
  }
}

TEST(WindowProc, UnhandledEventsGoToTheDefaultHandlingAndItsResultIsReturned) {
  ScriptedWindow window;
  InputState input;
  EXPECT_EQ(windowProc(window, input, {EventKind::Other, 'W'}), ScriptedWindow::DefaultResult);
  EXPECT_EQ(window.defaultHandled, 1);
  EXPECT_EQ(input.keys.isHeld('W'), 0);
  EXPECT_TRUE(window.calls.empty());
}

// Close destroys the window, and the Destroy that follows at once posts the
// quit behind the events already waiting.
TEST(WindowProc, CloseDestroysThenPostsTheQuitBehindWaitingEvents) {
  ScriptedWindow window;
  InputState input;
  window.keyDown('W');
  EXPECT_EQ(windowProc(window, input, {EventKind::Close, 0}), 1);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"destroy", "postQuit"}));
  ASSERT_EQ(window.queue.size(), 2u);
  EXPECT_EQ(window.queue[0].kind, EventKind::KeyDown);
  EXPECT_EQ(window.queue[1].kind, EventKind::Quit);
}

// Esc is the close button, in a window and fullscreen alike: the window is
// destroyed and the quit posted; Esc sets no flag.
TEST(WindowProc, EscClosesTheWindowAsTheCloseDoes) {
  ScriptedWindow window;
  InputState input;
  EXPECT_EQ(windowProc(window, input, {EventKind::KeyDown, EscapeKey}), 1);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"destroy", "postQuit"}));
  EXPECT_EQ(input.keys.isHeld(EscapeKey), 0);
  // Its release, and any other key, closes nothing.
  ScriptedWindow other;
  EXPECT_EQ(windowProc(other, input, {EventKind::KeyUp, EscapeKey}), 1);
  EXPECT_EQ(windowProc(other, input, {EventKind::KeyDown, 'Q'}), 1);
  EXPECT_TRUE(other.calls.empty());
}

platform::Event motion(uint32_t buttons, int32_t x, int32_t y) {
  platform::Event event{EventKind::PointerMotion};
  event.buttons = buttons;
  event.moveX = x;
  event.moveY = y;
  return event;
}

platform::Event wheel(int32_t notches) {
  platform::Event event{EventKind::Wheel};
  event.wheelNotches = notches;
  return event;
}

platform::Event button(EventKind kind, uint32_t which) {
  platform::Event event{kind};
  event.buttons = which;
  return event;
}

// Each row: one event from a fresh state, what it adds to the pointer's
// drag and notches, and whether it goes to the default handling instead.
TEST(WindowProc, ALeftDragAndTheWheelAddUpAndOtherPointerEventsGoToTheDefault) {
  using platform::LeftButton;
  using platform::MiddleButton;
  using platform::RightButton;
  struct Case {
    const char* name;
    platform::Event event;
    PointerInput added;
    bool toDefault;
  };
  const Case cases[] = {
      {"a left drag", motion(LeftButton, 12, -7), {12, -7, 0}, false},
      {"left and right held", motion(LeftButton | RightButton, -3, 4), {-3, 4, 0}, false},
      {"a right drag", motion(RightButton, 12, -7), {}, true},
      {"a middle drag", motion(MiddleButton, 1, 1), {}, true},
      {"a notch up", wheel(1), {0, 0, 1}, false},
      {"two notches down", wheel(-2), {0, 0, -2}, false},
      {"the left button pressed", button(EventKind::ButtonDown, LeftButton), {}, true},
      {"the left button released", button(EventKind::ButtonUp, LeftButton), {}, true},
  };
  for (const Case& c : cases) {
    ScriptedWindow window;
    InputState input;
    input.pointer = {100, 200, 3};
    const int32_t result = windowProc(window, input, c.event);
    EXPECT_EQ(result, c.toDefault ? ScriptedWindow::DefaultResult : 1) << c.name;
    EXPECT_EQ(window.defaultHandled, c.toDefault ? 1 : 0) << c.name;
    EXPECT_EQ(input.pointer.dragX, 100 + c.added.dragX) << c.name;
    EXPECT_EQ(input.pointer.dragY, 200 + c.added.dragY) << c.name;
    EXPECT_EQ(input.pointer.wheelNotches, 3 + c.added.wheelNotches) << c.name;
    EXPECT_TRUE(window.calls.empty()) << c.name;
  }
}

// The keys and the pointer add up in one camera step; the drag is taken
// across the window's client area of the moment, and taken once.
TEST(MoveCamera, TheHeldKeysAndThePointerAddUp) {
  ScriptedWindow window;
  window.size = {400, 300};
  InputState input;
  input.keys.flags['K'] = 1;
  input.keys.flags['F'] = 1;
  input.pointer = {-40, 30, 1};
  Camera camera;
  moveCamera(camera, input, window);
  // K: +0.2, the drag 40 of 400 to the left: +18; up 30 of 300: -18.
  EXPECT_EQ(camera.angleY, static_cast<float>(static_cast<float>(0.2) + 18.0));
  EXPECT_EQ(camera.angleX, -18.0f);
  // F: one step nearer, the notch ten more.
  EXPECT_EQ(camera.offsetZ, -300.0f + 2.0f + 20.0f);
  EXPECT_FALSE(input.pointer.any());
  moveCamera(camera, input, window);
  EXPECT_EQ(camera.angleX, -18.0f) << "the drag is taken once";
  EXPECT_EQ(camera.offsetZ, -300.0f + 2.0f + 20.0f + 2.0f) << "the key moves once a pass";
}

// What each pass saw when the camera step ran.
struct Pass {
  size_t eventsWaiting;
  uint8_t wHeld;
  int framesSoFar;
};

class MainLoop : public ::testing::Test {
 protected:
  FrameSteps steps() {
    return {[this] {
              ++frames;
              window.swapBuffers();
            },
            [this] {
              passes.push_back({window.queue.size(), input.keys.isHeld('W'), frames});
              if (onPass) onPass(passes.size());
            }};
  }

  ScriptedWindow window;
  InputState input;
  int frames = 0;
  std::vector<Pass> passes;
  std::function<void(size_t)> onPass;
};

TEST_F(MainLoop, TakesOneEventPerPassAndTheQuitOnlyAfterThoseAheadOfIt) {
  window.keyDown('W');
  window.keyDown('W');
  window.keyDown('W');
  window.push(EventKind::Close);
  window.keyUp('W');
  window.push(EventKind::Other);
  runMainLoop(window, input, steps());

  // Close on pass 4 queues the quit behind the key-up and the other event;
  // from that pass on nothing is drawn, and the pass that takes the quit
  // ends the loop.
  ASSERT_EQ(passes.size(), 3u);
  const size_t waiting[] = {5, 4, 3};
  const uint8_t held[] = {1, 1, 1};
  for (size_t i = 0; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i].eventsWaiting, waiting[i]) << "pass " << i + 1;
    EXPECT_EQ(passes[i].wHeld, held[i]) << "pass " << i + 1;
    EXPECT_EQ(passes[i].framesSoFar, static_cast<int>(i + 1)) << "frame before camera, pass " << i + 1;
  }
  EXPECT_TRUE(window.queue.empty());
  EXPECT_EQ(input.keys.isHeld('W'), 0);
  EXPECT_EQ(window.defaultHandled, 1);
}

TEST_F(MainLoop, DrawsAFrameOnEveryPassWithOrWithoutAnEvent) {
  window.keyDown('W');
  // The user closes the window on the tenth pass; nothing waits before then.
  onPass = [this](size_t pass) {
    if (pass == 10) window.push(EventKind::Close);
  };
  runMainLoop(window, input, steps());
  ASSERT_EQ(passes.size(), 10u);
  EXPECT_EQ(frames, 10);
  for (const Pass& pass : passes) EXPECT_EQ(pass.wHeld, 1);
  // Pass 11 handles the close and draws nothing; the quit it posts is taken
  // on pass 12, which ends the loop.
  const std::vector<std::string> lastCalls(window.calls.end() - 3, window.calls.end());
  EXPECT_EQ(lastCalls, (std::vector<std::string>{"swap", "destroy", "postQuit"}));
}

TEST_F(MainLoop, PassesFromTheCloseToTheQuitTakeTheEventsButDrawAndMoveNothing) {
  window.push(EventKind::Close);
  window.keyDown('W');
  window.keyUp('A');
  runMainLoop(window, input, steps());
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(input.keys.isHeld('W'), 1);
  EXPECT_TRUE(window.queue.empty());
  EXPECT_EQ(window.calls, (std::vector<std::string>{"destroy", "postQuit"}));
}

TEST_F(MainLoop, EscEndsTheLoopAsTheCloseDoes) {
  window.keyDown('W');
  window.keyDown(EscapeKey);
  window.keyDown('A');
  runMainLoop(window, input, steps());
  // Pass 2 takes Esc and draws nothing; A is taken, then the quit.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(passes.size(), 1u);
  EXPECT_TRUE(window.queue.empty());
  EXPECT_EQ(input.keys.isHeld('A'), 1);
  const std::vector<std::string> lastCalls(window.calls.end() - 3, window.calls.end());
  EXPECT_EQ(lastCalls, (std::vector<std::string>{"swap", "destroy", "postQuit"}));
}

// The pace's wait comes once before each pass that may draw, ahead of its
// event (which is then the freshest); from the close on nothing waits.
TEST_F(MainLoop, TheFrameWaitComesBeforeEachPassUntilTheClose) {
  window.keyDown('W');
  window.keyUp('W');
  window.push(EventKind::Close);
  window.keyDown('A');
  FrameSteps paced = steps();
  std::vector<std::string> order;
  paced.awaitFrame = [&] { order.push_back("wait, " + std::to_string(window.queue.size()) + " queued"); };
  const auto draw = paced.drawFrame;
  paced.drawFrame = [&] {
    order.push_back("draw");
    draw();
  };
  runMainLoop(window, input, paced);
  EXPECT_EQ(order, (std::vector<std::string>{"wait, 4 queued", "draw", "wait, 3 queued", "draw",
                                              "wait, 2 queued"}));
  EXPECT_EQ(frames, 2);
}

TEST_F(MainLoop, AQuitAlreadyWaitingEndsTheLoopWithoutAFrame) {
  window.push(EventKind::Quit);
  window.keyDown('W');
  runMainLoop(window, input, steps());
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(input.keys.isHeld('W'), 0);
  EXPECT_EQ(window.queue.size(), 1u);
}

}  // namespace
