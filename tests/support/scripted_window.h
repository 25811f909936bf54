#pragma once
// A scripted event source for the shell's logic: a queue of events played
// one at a time, a record of what the shell asked of the window, and no GL
// or display behind it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window.h"
#include "support/neutral_window.h"

namespace test_support {

class ScriptedWindow : public NeutralWindow {
 public:
  // What defaultHandling returns, so a test can see it passed on unchanged.
  static constexpr int32_t DefaultResult = 0x5A;

  void swapBuffers() override {
    ++swapCount;
    calls.push_back(isDestroyed ? "swap after destroy" : "swap");
  }
  void show() override { calls.push_back("show"); }
  bool hasEvent() override { return !queue.empty(); }
  platform::Event takeEvent() override {
    const platform::Event event = queue.front();
    queue.pop_front();
    return event;
  }
  void postQuit() override {
    calls.push_back("postQuit");
    queue.push_back({platform::EventKind::Quit, 0});
  }
  void destroy() override {
    calls.push_back("destroy");
    isDestroyed = true;
  }
  int32_t defaultHandling(const platform::Event&) override {
    ++defaultHandled;
    return DefaultResult;
  }
  platform::DrawableSize drawableSize() override { return size; }

  void keyDown(uint32_t code) { queue.push_back({platform::EventKind::KeyDown, code}); }
  void keyUp(uint32_t code) { queue.push_back({platform::EventKind::KeyUp, code}); }
  void push(platform::EventKind kind) { queue.push_back({kind, 0}); }

  std::deque<platform::Event> queue;
  std::vector<std::string> calls;
  platform::DrawableSize size{800, 600};
  int swapCount = 0;
  int defaultHandled = 0;
  bool isDestroyed = false;
};

}  // namespace test_support
