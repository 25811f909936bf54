#pragma once
// A window with no platform behind it: every function of the seam answers
// neutrally (no event, no GL, a zero size). Tests derive the windows they
// script from it and implement only what the test drives; the seam itself
// has no defaults, so that a backend cannot fall behind it unnoticed.
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace test_support {

class NeutralWindow : public platform::Window {
 public:
  void swapBuffers() override {}
  void show() override {}
  bool hasEvent() override { return false; }
  platform::Event takeEvent() override { return {}; }
  void postQuit() override {}
  bool stopRequested() override { return false; }
  void destroy() override {}
  int32_t defaultHandling(const platform::Event&) override { return 0; }
  void hidePointerUntilInput() override {}
  std::string createGlContext() override { return "this window has no GL drawable"; }
  void* procAddress(const char*) override { return nullptr; }
  platform::DrawableSize drawableSize() override { return {}; }
  void release() override {}
};

}  // namespace test_support
