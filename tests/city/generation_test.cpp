// Whole cities and lots made into buildings, in a real offscreen GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/gl_api.h"
#include "city/city.h"
#include "city/draw_count.h"
#include "city/city_fixtures.h"
#include "support/gl_context.h"
#include "texture/surface_texture.h"

namespace {

// The seed of the street-level test whose layout has a side street of
// length zero.
constexpr unsigned ZeroLengthSideSeed = 25;

// The bar starts at x = -0.8 and the outline sits at +-0.9: the drawn
// pixels of the middle row between the two, read from the depth buffer (the
// colour depends on the textures last made).
int barLengthInPixels() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<GLfloat> depth(viewport[2]);
  glReadPixels(viewport[0], viewport[1] + viewport[3] / 2, viewport[2], 1, GL_DEPTH_COMPONENT,
               GL_FLOAT, depth.data());
  int drawn = 0;
  for (int x = 0; x < viewport[2]; ++x) {
    const double ndc = (x + 0.5) / viewport[2] * 2.0 - 1.0;
    if (ndc > -0.85 && ndc < 0.85 && depth[x] < 1.0f) ++drawn;
  }
  return drawn;
}

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

double expectedBarLength(double fraction) { return fraction * 1.6 / 2.0 * WindowWidth; }

bool isFinite(Float3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double signedArea(const Building& b) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) {
    const Float3& p = b.bottom[i];
    const Float3& q = b.bottom[(i + 1) % 4];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return area / 2.0;
}

class CityGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    context.countingWindow().beforeSwap = [this] { barLengths.push_back(barLengthInPixels()); };
  }

  City& generate(unsigned seed) {
    barLengths.clear();
    return keepCity(new City(context.window(), seed, &keys));
  }

  test_support::GlContext context{WindowWidth, WindowHeight};
  KeyTable keys;
  // One per progress screen, measured just before its swap.
  std::vector<int> barLengths;
};

TEST_F(CityGeneration, CountsAndProgressHoldForEverySeed) {
  for (unsigned seed : {1u, ZeroLengthSideSeed, 1766400000u}) {
    SCOPED_TRACE(seed);
    const City& city = generate(seed);
    expectStreetCounts(city);
    ASSERT_EQ(city.buildings.size(), 552u);
    EXPECT_EQ(city.centrePoint.x, 0.0f);
    EXPECT_EQ(city.centrePoint.y, 0.0f);

    // One screen after each lane-block step, the bar at i / 184: it starts
    // empty and never reaches the full length.
    ASSERT_EQ(barLengths.size(), 184u);
    EXPECT_EQ(barLengths.front(), 0);
    for (size_t i = 0; i < 184; ++i) {
      EXPECT_NEAR(barLengths[i], expectedBarLength(i / 184.0), 1.5) << i;
    }

    // The zero-length side street of seed 25 must not turn any building
    // into NaN.
    for (const Building* b : city.buildings) {
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(isFinite(b->bottom[i]) && isFinite(b->top[i]));
      }
      EXPECT_GE(b->top[0].z, 64.0f);
    }
  }
}

bool sameSurface(const SurfaceTexture& a, const SurfaceTexture& b) {
  return std::memcmp(a.colourPlane, b.colourPlane, sizeof a.colourPlane) == 0 &&
         std::memcmp(a.heightPlane, b.heightPlane, sizeof a.heightPlane) == 0 &&
         std::memcmp(a.normalPlane, b.normalPlane, sizeof a.normalPlane) == 0;
}

bool sameBuilding(const Building& a, const Building& b) {
  return a.style == b.style && a.baseColour == b.baseColour &&
         std::memcmp(a.bottom, b.bottom, sizeof a.bottom) == 0 &&
         std::memcmp(a.top, b.top, sizeof a.top) == 0 &&
         std::memcmp(a.sideNormal, b.sideNormal, sizeof a.sideNormal) == 0 &&
         std::memcmp(a.sideTexCoord, b.sideTexCoord, sizeof a.sideTexCoord) == 0 &&
         sameSurface(*a.capTexture, *b.capTexture) && sameSurface(*a.sideTexture, *b.sideTexture);
}

TEST_F(CityGeneration, OneSeedGivesOneCityTexelByTexel) {
  const City& first = generate(4242);
  const City& again = generate(4242);
  const City& other = generate(4243);
  ASSERT_EQ(first.buildings.size(), again.buildings.size());
  for (size_t i = 0; i < first.buildings.size(); ++i) {
    ASSERT_TRUE(sameBuilding(*first.buildings[i], *again.buildings[i])) << i;
  }
  size_t differing = 0;
  for (size_t i = 0; i < first.buildings.size(); ++i) {
    if (!sameBuilding(*first.buildings[i], *other.buildings[i])) ++differing;
  }
  EXPECT_EQ(differing, first.buildings.size());
}

// Is p inside the polygon? (Even-odd rule.)
bool inside(Point2 p, const std::vector<Point2>& polygon) {
  bool in = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point2 a = polygon[i];
    const Point2 b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) &&
        p.x < (static_cast<double>(b.x) - a.x) * (p.y - a.y) / (static_cast<double>(b.y) - a.y) + a.x) {
      in = !in;
    }
  }
  return in;
}

TEST_F(CityGeneration, TheInnermostRingBlockOfWedgeTwoIsOpenGround) {
  const City& city = generate(3);
  // Between the inner ring street of wedge 2 and the next ring street out.
  std::vector<Point2> block = city.ringStreets[10]->points;
  const std::vector<Point2>& outer = city.ringStreets[11]->points;
  block.insert(block.end(), outer.rbegin(), outer.rend());
  int insideBlock = 0;
  int insideWedge = 0;
  for (const Building* b : city.buildings) {
    const Point2 centre =
        quadCentroid({b->bottom[0].x, b->bottom[0].y}, {b->bottom[1].x, b->bottom[1].y},
                     {b->bottom[2].x, b->bottom[2].y}, {b->bottom[3].x, b->bottom[3].y});
    if (inside(centre, block)) ++insideBlock;
    const double angle = std::atan2(static_cast<double>(centre.y), centre.x);
    if (angle > 2.2 && angle < 3.0) ++insideWedge;
  }
  EXPECT_EQ(insideBlock, 0);
  EXPECT_GT(insideWedge, 0);
}

TEST_F(CityGeneration, ALotBecomesAShrunkenBuildingWhoseHeightFollowsTheDraw) {
  const Point2 lot[4] = {{100.0f, 0.0f}, {110.0f, 0.0f}, {110.0f, 10.0f}, {100.0f, 10.0f}};
  const Point2 footprint[4] = {{102.0f, 2.0f}, {108.0f, 2.0f}, {108.0f, 8.0f}, {102.0f, 8.0f}};
  struct Case {
    int draw;
    float weight;
    double height;
  };
  const Case cases[] = {{0, 40000.0f, 99.67}, {256, 40000.0f, 111.57}, {1023, 40000.0f, 147.19},
                        {0, 640.0f, 64.57},   {256, 640.0f, 64.76},    {1023, 640.0f, 65.33}};
  City& city = newEmptyCity();
  city.deviceContext = context.window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    SCOPED_TRACE(c.weight);
    srand(seedWhoseFirstDrawIs(c.draw, 1024));
    city.addBuilding(lot[0], lot[1], lot[2], lot[3], c.weight);
    const Building& b = *city.buildings.back();
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(b.bottom[i].x, footprint[i].x);
      EXPECT_FLOAT_EQ(b.bottom[i].y, footprint[i].y);
    }
    EXPECT_NEAR(b.top[0].z, c.height, 0.005);
  }
  EXPECT_EQ(city.buildings.size(), 6u);
}

// One split from PA[0] to PB[0]: a low first lot back to the streets'
// starts, turning the other way, and a tall last lot on to their ends.
TEST_F(CityGeneration, ALaneBlockIsCutIntoAFirstAndALastLot) {
  City& city = newEmptyCity();
  city.deviceContext = context.window();
  Street a({300.0f, 0.0f}, {301.0f, 40.0f}, 2, 0.0f);
  Street b({320.0f, 0.0f}, {321.0f, 40.0f}, 2, 0.0f);
  srand(8);
  city.addLots(&a, &b, 1);
  ASSERT_EQ(city.buildings.size(), 2u);
  const Building& first = *city.buildings[0];
  const Building& last = *city.buildings[1];
  EXPECT_LT(first.top[0].z, 64.0f + 640.0f * 1.75f / (8.0f * 290.0f));
  EXPECT_GT(last.top[0].z, 64.0f + 40000.0f * 0.75f / (8.0f * 330.0f));
  EXPECT_LT(signedArea(first) * signedArea(last), 0.0);
}

}  // namespace
