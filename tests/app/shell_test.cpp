// The key table, the window procedure and the main loop's rules, driven by a
// scripted window: no display, no GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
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
    KeyTable keys;
    for (const auto& [kind, code] : c.events)
      EXPECT_EQ(windowProc(window, keys, {kind, code}), 1) << c.name;
    for (uint32_t code = 0; code < 256; ++code) {
      const bool expected = std::find(c.held.begin(), c.held.end(), code) != c.held.end();
      EXPECT_EQ(keys.isHeld(static_cast<uint8_t>(code)), expected ? 1 : 0)
          << c.name << ": key " << code;
    }
    EXPECT_EQ(window.defaultHandled, 0) << c.name;
  }
}

TEST(WindowProc, UnhandledEventsGoToTheDefaultHandlingAndItsResultIsReturned) {
  ScriptedWindow window;
  KeyTable keys;
  EXPECT_EQ(windowProc(window, keys, {EventKind::Other, 'W'}), ScriptedWindow::DefaultResult);
  EXPECT_EQ(window.defaultHandled, 1);
  EXPECT_EQ(keys.isHeld('W'), 0);
  EXPECT_TRUE(window.calls.empty());
}

// Close destroys the window, and the Destroy that follows at once posts the
// quit behind the events already waiting.
TEST(WindowProc, CloseDestroysThenPostsTheQuitBehindWaitingEvents) {
  ScriptedWindow window;
  KeyTable keys;
  window.keyDown('W');
  EXPECT_EQ(windowProc(window, keys, {EventKind::Close, 0}), 1);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"destroy", "postQuit"}));
  ASSERT_EQ(window.queue.size(), 2u);
  EXPECT_EQ(window.queue[0].kind, EventKind::KeyDown);
  EXPECT_EQ(window.queue[1].kind, EventKind::Quit);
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
              passes.push_back({window.queue.size(), keys.isHeld('W'), frames});
              if (onPass) onPass(passes.size());
            }};
  }

  ScriptedWindow window;
  KeyTable keys;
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
  runMainLoop(window, keys, steps());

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
  EXPECT_EQ(keys.isHeld('W'), 0);
  EXPECT_EQ(window.defaultHandled, 1);
}

TEST_F(MainLoop, DrawsAFrameOnEveryPassWithOrWithoutAnEvent) {
  window.keyDown('W');
  // The user closes the window on the tenth pass; nothing waits before then.
  onPass = [this](size_t pass) {
    if (pass == 10) window.push(EventKind::Close);
  };
  runMainLoop(window, keys, steps());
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
  runMainLoop(window, keys, steps());
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(keys.isHeld('W'), 1);
  EXPECT_TRUE(window.queue.empty());
  EXPECT_EQ(window.calls, (std::vector<std::string>{"destroy", "postQuit"}));
}

TEST_F(MainLoop, AQuitAlreadyWaitingEndsTheLoopWithoutAFrame) {
  window.push(EventKind::Quit);
  window.keyDown('W');
  runMainLoop(window, keys, steps());
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(keys.isHeld('W'), 0);
  EXPECT_EQ(window.queue.size(), 1u);
}

}  // namespace
