// The template backend builds against today's Window, and its stubs are what
// a new backend starts from: no window, one line, and neutral answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {
std::unique_ptr<Window> createTemplateWindow(const WindowRequest& request, std::string& failure);
std::unique_ptr<Window> makeTemplateStubs();
}  // namespace platform

namespace {

TEST(TemplateBackend, MakesNoWindowAndSaysSoInOneLine) {
  std::string failure;
  EXPECT_EQ(platform::createTemplateWindow(platform::WindowRequest{}, failure), nullptr);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
}

TEST(TemplateBackend, EveryStubAnswersNeutrally) {
  const std::unique_ptr<platform::Window> window = platform::makeTemplateStubs();
  window->show();
  EXPECT_FALSE(window->hasEvent());
  EXPECT_EQ(window->takeEvent().kind, platform::EventKind::Other);
  window->postQuit();
  EXPECT_FALSE(window->stopRequested());
  EXPECT_FALSE(window->createGlContext().empty());
  EXPECT_EQ(window->procAddress("glClear"), nullptr);
  EXPECT_EQ(window->drawableSize().width, 0);
  window->swapBuffers();
  window->destroy();
  window->release();
  window->release();
}

}  // namespace
