// Whole cities generated in memory, as city-export makes them: no GL, no
// window.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "city/city.h"
#include "city_fixtures.h"

namespace {

// Bytes the allocator has handed out and not had back, on this thread's
// arena and in mappings of their own.
size_t bytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A city owns everything it is made of: its end gives back every byte,
// planes included, so a program may make city after city. One worker, so
// that everything comes from the arena this thread measures.
TEST(WholeCity, ItsEndGivesBackEverythingItAllocated) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator leaves mallinfo2 empty; there LeakSanitizer "
                  "checks the same at exit";
#endif
  // Made once first, so that whatever the test framework and the
  // allocator keep after a first use is there before the measurement.
  const auto makeAndEnd = [](uint32_t seed) {
    const City city(seed, nobody(), 1);
    const size_t buildings = static_cast<size_t>(city.layout.buildingCount());
    return city.buildings.size() == buildings && bytesInUse() > buildings * 2 * sizeof(SurfacePlanes);
  };
  ASSERT_TRUE(makeAndEnd(3));
  const size_t before = bytesInUse();
  for (uint32_t seed : {1u, 2u, 3u}) {
    const bool made = makeAndEnd(seed);
    const size_t after = bytesInUse();
    ASSERT_TRUE(made) << "seed " << seed;
    // The allocator's per-thread cache keeps a few freed small blocks that
    // mallinfo2 still counts as in use (a few hundred bytes here); less
    // than one surface's planes is that, and nothing the city owns.
    EXPECT_LT(after, before + sizeof(SurfacePlanes))
        << "city " << seed << " left " << after - before << " bytes allocated at its end";
  }
}

TEST(WholeCity, OneSeedGivesOneCityTexelByTexel) {
  const City& first = newCity(4242);
  const City& again = newCity(4242);
  const City& other = newCity(4243);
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

TEST(WholeCity, TheInnermostRingBlockOfWedgeTwoIsOpenGround) {
  const City& city = newCity(3);
  ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
  ASSERT_TRUE(hasStreetCountsOfItsLayout(city));
  // Between the inner ring street of wedge 2 and the next ring street out.
  std::vector<Point2> block = city.ringStreets[10].points;
  const std::vector<Point2>& outer = city.ringStreets[11].points;
  block.insert(block.end(), outer.rbegin(), outer.rend());
  int insideBlock = 0;
  int insideWedge = 0;
  for (const auto& b : city.buildings) {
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

// What the observer hears, in order.
class Recorder : public GenerationObserver {
 public:
  void buildingMade(Building& building) override {
    made.push_back(&building);
    bothSurfacesPainted = bothSurfacesPainted && building.capTexture && building.sideTexture;
  }
  void progressReached(float fraction) override {
    fractions.push_back(fraction);
    madeBeforeStep.push_back(made.size());
  }

  std::vector<const Building*> made;
  bool bothSurfacesPainted = true;
  std::vector<float> fractions;
  std::vector<size_t> madeBeforeStep;
};

// Each building as soon as it is made, with both its surfaces, in the order
// of the city's list; a step after each of the 184 lane blocks, from 0 up
// to but not including 1, and none before the first lots or after the last.
TEST(WholeCity, TheObserverHearsOfEachBuildingAndEachStepAsTheyHappen) {
  Recorder recorder;
  const City& city = keepCity(new City(2026, recorder));
  ASSERT_EQ(recorder.made.size(), city.buildings.size());
  for (size_t i = 0; i < city.buildings.size(); ++i)
    ASSERT_EQ(recorder.made[i], city.buildings[i].get()) << i;
  EXPECT_TRUE(recorder.bothSurfacesPainted);

  // A step after each lane block, one a lane.
  const size_t steps = city.lanes.size();
  ASSERT_EQ(recorder.fractions.size(), steps) << "one progress step a lane";
  for (size_t i = 0; i < recorder.fractions.size(); ++i) {
    EXPECT_EQ(recorder.fractions[i], static_cast<float>(static_cast<double>(i) / steps)) << i;
    EXPECT_GT(recorder.madeBeforeStep[i], i == 0 ? 0 : recorder.madeBeforeStep[i - 1]) << i;
  }
  EXPECT_EQ(recorder.madeBeforeStep.back(), city.buildings.size());
}

}  // namespace
