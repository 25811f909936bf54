#include "city/lot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "city/city.h"
#include "city_fixtures.h"
#include "support/draws.h"

namespace {

TEST(Lot, FootprintKeepsSixTenthsOfEachCornersDistanceFromTheCentre) {
  const Point2 lot[4] = {{100.0f, 0.0f}, {110.0f, 0.0f}, {110.0f, 10.0f}, {100.0f, 10.0f}};
  const Point2 centre = quadCentroid(lot[0], lot[1], lot[2], lot[3]);
  EXPECT_EQ(centre.x, 105.0f);
  EXPECT_EQ(centre.y, 5.0f);
  const Point2 expected[4] = {{102.0f, 2.0f}, {108.0f, 2.0f}, {108.0f, 8.0f}, {102.0f, 8.0f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Point2 q = shrinkTowardCentre(lot[i], centre);
    EXPECT_FLOAT_EQ(q.x, expected[i].x);
    EXPECT_FLOAT_EQ(q.y, expected[i].y);
  }
  // The factor is the float nearest 0.6, a little above it: the first two
  // corners' y comes out one unit in the last place below 2.
  EXPECT_EQ(shrinkTowardCentre(lot[0], centre).y, std::nextafter(2.0f, 0.0f));
  EXPECT_EQ(shrinkTowardCentre(lot[1], centre).y, std::nextafter(2.0f, 0.0f));
}

TEST(Lot, HeightFallsWithDistanceAndFollowsTheDrawAndTheWeight) {
  struct Case {
    int32_t draw;
    float weight;
    double height;
  };
  const Case cases[] = {
      {0, FollowingLotWeight, 99.67},  {256, FollowingLotWeight, 111.57},
      {1023, FollowingLotWeight, 147.19}, {0, FirstLotWeight, 64.57},
      {256, FirstLotWeight, 64.76},    {1023, FirstLotWeight, 65.33},
  };
  const Point2 centre = {105.0f, 5.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    SCOPED_TRACE(c.weight);
    EXPECT_NEAR(lotHeight(centre, c.draw, c.weight), c.height, 0.005);
  }
  // The draw 256 leaves the weight as it is.
  const double distance = std::sqrt(105.0 * 105.0 + 5.0 * 5.0);
  EXPECT_EQ(lotHeight(centre, 256, FollowingLotWeight),
            static_cast<float>(40000.0 / (8.0 * distance) + 64.0));
}

// A lot centred on the origin is measured as one unit away, so it stays
// finite; nothing changes from one unit outward.
TEST(Lot, HeightAtTheOriginIsFinite) {
  EXPECT_EQ(lotHeight({0.0f, 0.0f}, 256, FollowingLotWeight), 40000.0f / 8.0f + 64.0f);
  EXPECT_EQ(lotHeight({1e-30f, 0.0f}, 256, FollowingLotWeight), 40000.0f / 8.0f + 64.0f);
  EXPECT_EQ(lotHeight({1.0f, 0.0f}, 256, FollowingLotWeight), 40000.0f / 8.0f + 64.0f);
  EXPECT_EQ(lotHeight({2.0f, 0.0f}, 256, FollowingLotWeight), 40000.0f / 16.0f + 64.0f);
}

TEST(Lot, ALotBecomesAShrunkenBuildingWhoseHeightFollowsTheDraw) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    SCOPED_TRACE(c.weight);
    Generation generation(test_support::seedWhoseFirstDrawIs(c.draw, 1024), nobody());
    city.addBuilding(lot[0], lot[1], lot[2], lot[3], c.weight, generation);
    const Building& b = *city.buildings.back();
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(b.bottom[i].x, footprint[i].x);
      EXPECT_FLOAT_EQ(b.bottom[i].y, footprint[i].y);
    }
    EXPECT_NEAR(b.top[0].z, c.height, 0.005);
  }
  EXPECT_EQ(city.buildings.size(), 6u);
}

double signedArea(const Building& b) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) {
    const Float3& p = b.bottom[i];
    const Float3& q = b.bottom[(i + 1) % 4];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return area / 2.0;
}

// One split from PA[0] to PB[0]: a low first lot back to the streets'
// starts, turning the other way, and a tall last lot on to their ends.
TEST(Lot, ALaneBlockIsCutIntoAFirstAndALastLot) {
  City& city = newEmptyCity();
  // No jitter: the streets' points do not depend on their draws.
  RandomGenerator streets(1);
  Street a({300.0f, 0.0f}, {301.0f, 40.0f}, 2, 0.0f, streets);
  Street b({320.0f, 0.0f}, {321.0f, 40.0f}, 2, 0.0f, streets);
  Generation generation(8, nobody());
  city.addLots(a, b, 1, generation);
  ASSERT_EQ(city.buildings.size(), 2u);
  const Building& first = *city.buildings[0];
  const Building& last = *city.buildings[1];
  EXPECT_LT(first.top[0].z, 64.0f + 640.0f * 1.75f / (8.0f * 290.0f));
  EXPECT_GT(last.top[0].z, 64.0f + 40000.0f * 0.75f / (8.0f * 330.0f));
  EXPECT_LT(signedArea(first) * signedArea(last), 0.0);
}

}  // namespace
