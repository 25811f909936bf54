// Whole cities generated as the demo generates them: in a real offscreen GL
// context, each building's surfaces uploaded as it is made and a progress
// screen presented after each lane block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "city/city.h"
#include "city_fixtures.h"
#include "render/generation_display.h"
#include "support/gl_context.h"
#include "support/probes.h"
#include "render/gl_api.h"
#include "render/surface_upload.h"
#include "texture/surface_texture.h"

namespace {

// The seed of the street-level test whose layout has a side street of
// length zero.
constexpr unsigned ZeroLengthSideSeed = 25;

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

// The bar starts at x = -0.8 and the outline sits at +-0.9: the drawn
// pixels of the middle row between the two, read from the depth buffer (the
// colour depends on the textures last made).
int barLengthInPixels() {
  const test_support::Depths depths = test_support::readDepths();
  const int32_t middleRow = depths.height - 1 - depths.height / 2;
  int drawn = 0;
  for (int32_t x = 0; x < depths.width; ++x) {
    const double ndc = (x + 0.5) / depths.width * 2.0 - 1.0;
    if (ndc > -0.85 && ndc < 0.85 && depths.at(x, middleRow) < 1.0f) ++drawn;
  }
  return drawn;
}

double expectedBarLength(double fraction) { return fraction * 1.6 / 2.0 * WindowWidth; }

bool isFinite(Float3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool isUploaded(SurfaceNames surface) {
  return glIsTexture(surface.colour) == GL_TRUE && glIsTexture(surface.normal) == GL_TRUE;
}

class CityGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    context.beforeSwap() = [this] { barLengths.push_back(barLengthInPixels()); };
  }

  City& generate(unsigned seed) {
    barLengths.clear();
    firstMade = context.immediateRenderer().buildingTextures().size();
    return keepCity(new City(seed, display));
  }

  test_support::GlContext context{WindowWidth, WindowHeight};
  GenerationDisplay display{context.renderer(), context.presenter()};
  // One per progress screen, measured just before its swap.
  std::vector<int> barLengths;
  // The renderer's first building of the city generated last.
  size_t firstMade = 0;
};

TEST_F(CityGeneration, CountsAndProgressHoldForEverySeed) {
  for (unsigned seed : {1u, ZeroLengthSideSeed, 1766400000u}) {
    SCOPED_TRACE(seed);
    const City& city = generate(seed);
    ASSERT_TRUE(hasStreetCountsOfItsLayout(city));
    ASSERT_EQ(city.buildings.size(), static_cast<size_t>(city.layout.buildingCount()));
    EXPECT_EQ(city.centrePoint.x, 0.0f);
    EXPECT_EQ(city.centrePoint.y, 0.0f);

    // One screen after each lane-block step (one a lane), the bar at i /
    // lanes: it starts empty and never reaches the full length.
    const size_t steps = city.lanes.size();
    ASSERT_EQ(barLengths.size(), steps) << "one progress screen a lane";
    EXPECT_EQ(barLengths.front(), 0);
    for (size_t i = 0; i < steps; ++i) {
      EXPECT_NEAR(barLengths[i], expectedBarLength(static_cast<double>(i) / steps), 1.5) << i;
    }

    // The zero-length side street of seed 25 must not turn any building
    // into NaN.
    for (const auto& b : city.buildings) {
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(isFinite(b->bottom[i]) && isFinite(b->top[i]));
      }
      EXPECT_GE(b->top[0].z, 64.0f);
    }

    // Showing it changes nothing of what is made: the city is the one
    // generated in memory, and every surface of it is in the GL.
    const City& inMemory = newCity(seed);
    const std::vector<BuildingTextures>& textures = context.immediateRenderer().buildingTextures();
    ASSERT_EQ(textures.size(), firstMade + city.buildings.size());
    for (size_t i = 0; i < city.buildings.size(); ++i) {
      const Building& b = *city.buildings[i];
      ASSERT_TRUE(sameBuilding(b, *inMemory.buildings[i])) << i;
      const BuildingTextures& made = textures[firstMade + i];
      ASSERT_TRUE(isUploaded(made.cap) && isUploaded(made.side)) << i;
    }
  }
}

}  // namespace
