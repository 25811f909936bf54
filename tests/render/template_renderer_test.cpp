// The template renderer builds against today's Renderer, every function of
// which is pure: a renderer that falls behind the seam does not build. Its
// stubs are what a new renderer starts from: no GL touched, one line from
// init, and nothing drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/renderer.h"

std::unique_ptr<Renderer> makeTemplateRendererStubs();

namespace {

TEST(TemplateRenderer, EveryStubAnswersNeutrallyWithoutAContext) {
  const std::unique_ptr<Renderer> renderer = makeTemplateRendererStubs();
  bool lookedUp = false;
  const std::string failure = renderer->init([&](const char*) -> void* {
    lookedUp = true;
    return nullptr;
  });
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
  EXPECT_FALSE(lookedUp);
  const City city;
  renderer->cityMade(city);
  renderer->drawProgress(0.5f);
  renderer->drawFrame(city, Camera{});
  renderer->shutdown();
  renderer->shutdown();
}

}  // namespace
