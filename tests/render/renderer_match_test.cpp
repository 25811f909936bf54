// The retained renderer draws the immediate renderer's pixels, byte for
// byte: each renderer in a context of its own generates the same city and
// draws the same frames, in the same order, as city-snapshot would (the
// progress screens included, so every frame starts from the state a real
// run leaves), and every byte of every frame must agree. The views take in
// the start view, the city from above up to the far plane, cameras inside
// the streets and inside a building, large angles, and the window's edge
// sizes, over several seeds and layouts, among them odd counts of avenues,
// one ring street and many, and cities of more buildings than one pair of
// texture arrays holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "render/viewport.h"
#include "support/gl_context.h"
#include "support/probes.h"

namespace {

// The largest view; the smaller ones are drawn in a viewport of their size.
constexpr int32_t DrawableWidth = 1920;
constexpr int32_t DrawableHeight = 1080;

struct View {
  std::string what;
  Camera camera;
  int32_t width = 800;
  int32_t height = 600;
};

// Cameras of the flight and of city-snapshot's options: angles in degrees
// for the view (and radians for the lighting), offsets moving the world.
std::vector<View> fixedViews() {
  return {
      {"the start view", Camera{}},
      {"above, the whole city", {0, 0, 0, 0, 0, -1500}},
      {"high above, near the far plane", {0, 0, 0, 0, 0, -8150}},
      {"above, turned", {-30, 10, 45, 100, -200, -900}},
      {"over the rooftops", {-60, 0, 0, 0, 400, -150}},
      {"in a street, level", {-90, 0, 0, 0, 0, -12}},
      {"in a street, looking up", {-70, 0, 120, -150, 220, -20}},
      {"at street level, far out", {-88, 0, 200, 600, -300, -8}},
      {"inside the inner ring", {-85, 0, 45, -40, -40, -30}},
      {"through a building", {-90, 0, 30, -300, -300, -15}},
      {"below the ground, looking up", {90, 0, 0, 0, 0, 40}},
      {"angles of a long flight", {1.0e6f, -2.5e5f, 7.5e5f, 40, -60, -250}},
      {"one pixel", Camera{}, 1, 1},
      {"one column", {-60, 0, 0, 0, 400, -150}, 1, 600},
      {"one row", {-60, 0, 0, 0, 400, -150}, 800, 1},
      {"odd and small", {-80, 0, 30, -100, 200, -40}, 7, 5},
      {"the largest", {-75, 0, 60, 120, 80, -35}, DrawableWidth, DrawableHeight},
  };
}

// More cameras, spread over the city and its heights by a fixed sequence.
std::vector<View> spreadViews(uint32_t seed, int count) {
  std::vector<View> views;
  uint32_t state = seed;
  const auto next = [&state](float low, float high) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(low + (high - low) * (state >> 8) / double(1 << 24));
  };
  for (int i = 0; i < count; ++i) {
    View view;
    view.what = "spread view " + std::to_string(i);
    view.camera.angleX = next(-95, 10);
    view.camera.angleY = next(-20, 20);
    view.camera.angleZ = next(-180, 180);
    view.camera.offsetX = next(-700, 700);
    view.camera.offsetY = next(-700, 700);
    view.camera.offsetZ = next(-600, -5);
    views.push_back(view);
  }
  return views;
}

// The frames of `views` as the renderer draws them, each read back before
// the next, and then a progress screen.
std::vector<test_support::Pixels> framesOf(RendererKind kind, const LayoutParams& layout, uint32_t seed,
                                           const std::vector<View>& views) {
  test_support::GlContext context(DrawableWidth, DrawableHeight, kind);
  Renderer& renderer = context.renderer();
  GenerationDisplay display(renderer, context.presenter(), PlanesAfterUpload::Release);
  City city(layout);
  city.generate(seed, display, availableWorkers());
  renderer.cityMade(city);
  std::vector<test_support::Pixels> frames;
  for (const View& view : views) {
    resizeViewport({view.width, view.height});
    renderer.drawFrame(city, view.camera);
    frames.push_back(context.readPixels());
    context.present();
  }
  resizeViewport({800, 600});
  renderer.drawProgress(0.5f);
  frames.push_back(context.readPixels());
  return frames;
}

struct Case {
  const char* name;
  uint32_t seed;
  LayoutParams layout;
  int spread;
  bool fixed;
};

// A layout as --avenues and --rings make it.
LayoutParams chosen(int32_t avenues, int32_t rings) { return layoutFor({avenues, rings}); }

class RendererMatch : public ::testing::TestWithParam<Case> {};

TEST_P(RendererMatch, TheRetainedFramesAreTheImmediateOnesByteForByte) {
  const Case& c = GetParam();
  std::vector<View> views = c.fixed ? fixedViews() : std::vector<View>{{"the start view", Camera{}}};
  for (View& view : spreadViews(c.seed, c.spread)) views.push_back(view);

  const std::vector<test_support::Pixels> immediate = framesOf(RendererKind::Immediate, c.layout, c.seed, views);
  const std::vector<test_support::Pixels> retained = framesOf(RendererKind::Retained, c.layout, c.seed, views);
  views.push_back({"the progress screen at one half", Camera{}});
  ASSERT_EQ(immediate.size(), views.size());
  ASSERT_EQ(retained.size(), views.size());
  for (size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE(views[i].what);
    ASSERT_EQ(retained[i].width, views[i].width);
    ASSERT_EQ(retained[i].height, views[i].height);
    size_t differing = 0;
    size_t first = 0;
    for (size_t p = 0; p < immediate[i].rgba.size(); p += 4) {
      if (std::memcmp(&immediate[i].rgba[p], &retained[i].rgba[p], 4) == 0) continue;
      if (differing++ == 0) first = p / 4;
    }
    EXPECT_EQ(differing, 0u) << "pixels differ, the first at " << first % views[i].width << ","
                             << first / views[i].width << " from the top left";
  }
}

// Three seeds of the demo's layout, one of them seed 25 with its side street
// of length zero; odd and even counts of avenues as --avenues makes them
// (an odd count turns the city by half a wedge), one ring street and many;
// and 11 avenues around the default's centre: 1,032 buildings, more than the
// 1,024 one pair of arrays takes, so two pairs. Its spread view 2, one
// ring's and 24 rings' views once caught a pixel textured from the
// neighbouring layer at a triangle's edge.
LayoutParams withAvenues(int32_t avenues) {
  LayoutParams layout;
  layout.avenueCount = avenues;
  return layout;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RendererMatch,
                         ::testing::Values(Case{"seed1", 1, LayoutParams{}, 4, true},
                                           Case{"seed25", 25, LayoutParams{}, 12, false},
                                           Case{"seed2026", 2026, LayoutParams{}, 12, false},
                                           Case{"elevenAvenues", 7, withAvenues(11), 10, false},
                                           Case{"sevenAvenues", 3, chosen(7, 4), 6, false},
                                           Case{"nineAvenues", 7, chosen(9, 4), 10, false},
                                           Case{"thirteenAvenues", 13, chosen(13, 4), 6, false},
                                           Case{"oneRing", 5, chosen(7, 1), 6, true},
                                           Case{"manyRings", 11, chosen(6, 24), 4, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
