// The street levels of the layout, which make no building and need no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "city/city.h"
#include "city_fixtures.h"

namespace {

// A seed for which a cross street or lane starts exactly where its
// neighbour starts, so a side street has ends that share x.
constexpr unsigned ZeroLengthSideSeed = 25;

bool sameEnds(const Street& s) { return s.start.x == s.end.x; }

bool samePoint(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }


// The one test that fails first, and says what changed, when a layout
// constant does: the rest that describe this layout check it too.
TEST(CityRecord, StartsWithItsConstants) {
  const City& city = newEmptyCity();
  EXPECT_TRUE(test_support::hasPinnedLayout(city.layout));
  EXPECT_TRUE(city.avenues.empty() && city.buildings.empty());
}

TEST(StreetLevels, CountsAndSegmentsHoldForEverySeed) {
  for (unsigned seed : {1u, 2u, 12345u, 1766400000u, ZeroLengthSideSeed}) {
    SCOPED_TRACE(seed);
    const City& city = newStreetsOnlyCity(seed);
    ASSERT_TRUE(hasStreetCountsOfItsLayout(city));
    ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
    for (const Street& s : city.avenues) EXPECT_EQ(s.points.size(), 6u);
    for (size_t i = 0; i < city.ringStreets.size(); ++i) {
      EXPECT_EQ(city.ringStreets[i].segmentCount, i % 5 == 0 ? 0 : 4) << i;
    }
    for (const Street& s : city.crossStreets) EXPECT_EQ(s.points.size(), 4u);
    for (const Street& s : city.lanes) EXPECT_EQ(s.points.size(), 3u);
    for (const Street& s : city.crossSides) EXPECT_EQ(s.segmentCount, 0);
    for (const Street& s : city.laneSides) EXPECT_EQ(s.segmentCount, 0);
  }
}

TEST(StreetLevels, InnerRingStreetsJoinTheAvenueStarts) {
  const City& city = newStreetsOnlyCity(5);
  ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
  ASSERT_TRUE(hasStreetCountsOfItsLayout(city));
  const Street& first = city.ringStreets[0];
  EXPECT_EQ(first.start.x, 64.0f);
  EXPECT_EQ(first.start.y, 0.0f);
  EXPECT_EQ(first.end.x, 32.0f);
  EXPECT_NEAR(first.end.y, 55.4256, 1e-3);
  const Street& second = city.ringStreets[5];
  EXPECT_EQ(second.start.x, 32.0f);
  EXPECT_EQ(second.end.x, -32.0f);
  EXPECT_EQ(second.start.y, second.end.y);
  const Street& closing = city.ringStreets[25];
  EXPECT_EQ(closing.start.x, 32.0f);
  EXPECT_NEAR(closing.start.y, -55.4256, 1e-3);
  EXPECT_EQ(closing.end.x, 64.0f);
  EXPECT_EQ(closing.end.y, 0.0f);
  for (int w = 0; w < 6; ++w) {
    const Street& inner = city.ringStreets[5 * w];
    EXPECT_TRUE(samePoint(inner.start, city.avenues[w].start)) << w;
    EXPECT_TRUE(samePoint(inner.end, city.avenues[(w + 1) % 6].start)) << w;
  }
}

// Ring block b lies between ringStreets[i] and [i + 1] of one wedge; each
// filled one has its start and end side, in block order, and the innermost
// block of wedge 2 has none.
TEST(StreetLevels, EveryRingBlockButTheInnermostOfWedgeTwoHasItsSides) {
  for (unsigned seed : {1u, 77u}) {
    SCOPED_TRACE(seed);
    const City& city = newStreetsOnlyCity(seed);
    ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
    ASSERT_TRUE(hasStreetCountsOfItsLayout(city));
    size_t side = 0;
    for (size_t i = 0; i + 1 < city.ringStreets.size(); ++i) {
      if ((i + 1) % 5 == 0) continue;
      const Street& a = city.ringStreets[i];
      const Street& b = city.ringStreets[i + 1];
      if (i == 10) {
        for (size_t k = 0; k < city.crossSides.size(); k += 2) {
          EXPECT_FALSE(samePoint(city.crossSides[k].start, a.start)) << k;
        }
        continue;
      }
      ASSERT_LT(side + 1, city.crossSides.size());
      const Street& start = city.crossSides[side];
      const Street& end = city.crossSides[side + 1];
      EXPECT_TRUE(samePoint(start.start, a.start) && samePoint(start.end, b.start)) << i;
      EXPECT_TRUE(samePoint(end.start, a.end) && samePoint(end.end, b.end)) << i;
      side += 2;
    }
    EXPECT_EQ(side, 46u);
  }
}

// The largest displacement of a street's interior points from their place
// on the straight line, along either axis.
float largestDisplacement(const Street& s) {
  float largest = 0.0f;
  for (int32_t i = 1; i < s.segmentCount; ++i) {
    const double fraction = static_cast<double>(i) / s.segmentCount;
    const double x = s.start.x + (static_cast<double>(s.end.x) - s.start.x) * fraction;
    const double y = s.start.y + (static_cast<double>(s.end.y) - s.start.y) * fraction;
    largest = std::max(largest, static_cast<float>(std::fabs(s.points[i].x - x)));
    largest = std::max(largest, static_cast<float>(std::fabs(s.points[i].y - y)));
  }
  return largest;
}

// Wedges 0 to 4 jitter their ring streets by up to 8, the closing wedge by
// up to 4; lanes beside a side street by up to 2, others by up to 4.
TEST(StreetLevels, JitterFollowsTheLevelAndTheBlock) {
  float openWedges = 0.0f, closingWedge = 0.0f, besideSide = 0.0f, betweenCross = 0.0f;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const City& city = newStreetsOnlyCity(seed);
    ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
    for (size_t i = 0; i < city.ringStreets.size(); ++i) {
      float& largest = i >= 25 ? closingWedge : openWedges;
      largest = std::max(largest, largestDisplacement(city.ringStreets[i]));
    }
    // Each ring block's four cross blocks hold two lanes each: the first
    // and last are beside a side street.
    for (size_t i = 0; i < city.lanes.size(); ++i) {
      const size_t block = (i / 2) % 4;
      float& largest = (block == 0 || block == 3) ? besideSide : betweenCross;
      largest = std::max(largest, largestDisplacement(city.lanes[i]));
    }
  }
  const float slack = 1e-3f;
  EXPECT_LE(openWedges, 8.0f + slack);
  EXPECT_GT(openWedges, 4.0f + slack);
  EXPECT_LE(closingWedge, 4.0f + slack);
  EXPECT_GT(closingWedge, 2.0f);
  EXPECT_LE(besideSide, 2.0f + slack);
  EXPECT_GT(betweenCross, 2.0f + slack);
  EXPECT_LE(betweenCross, 4.0f + slack);
}

TEST(Subdivision, RingStreetsJoinTwoAvenuesByDistance) {
  City& city = newEmptyCity();
  Generation avenues(1, nobody());
  city.addAvenues(avenues);
  Generation generation(42, nobody());
  city.addRingStreets(city.avenues[0], city.avenues[1], 4, 8.0f, generation);
  EXPECT_EQ(generation.random.pickCount(), 32u);
  ASSERT_EQ(city.ringStreets.size(), 4u);
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(city.ringStreets[j].points.size(), 5u);
    if (j > 0) {
      EXPECT_FALSE(lessByDistance(city.ringStreets[j].start, city.ringStreets[j - 1].start));
      EXPECT_FALSE(lessByDistance(city.ringStreets[j].end, city.ringStreets[j - 1].end));
    }
  }
}

TEST(Subdivision, CrossStreetsAndLanesComeWithTwoExactSides) {
  City& city = newEmptyCity();
  RandomGenerator streets(1);
  const Street a({100.0f, 0.0f}, {0.0f, 100.0f}, 4, 8.0f, streets);
  const Street b({200.0f, 0.0f}, {0.0f, 200.0f}, 4, 8.0f, streets);
  Generation crossing(9, nobody());
  city.addCrossStreets(a, b, 3, 4.0f, crossing);
  EXPECT_EQ(crossing.random.pickCount(), 6u + 3 * 4);
  ASSERT_EQ(city.crossSides.size(), 2u);
  ASSERT_EQ(city.crossStreets.size(), 3u);
  EXPECT_TRUE(samePoint(city.crossSides[0].start, a.start));
  EXPECT_TRUE(samePoint(city.crossSides[0].end, b.start));
  EXPECT_TRUE(samePoint(city.crossSides[1].start, a.end));
  EXPECT_TRUE(samePoint(city.crossSides[1].end, b.end));
  EXPECT_EQ(city.crossSides[0].points.size(), 2u);
  for (size_t j = 1; j < 3; ++j) {
    EXPECT_FALSE(lessByAngle(city.crossStreets[j].start, city.crossStreets[j - 1].start));
    EXPECT_FALSE(lessByAngle(city.crossStreets[j].end, city.crossStreets[j - 1].end));
  }

  Generation laning(9, nobody());
  city.addLanes(city.crossSides[0], city.crossStreets[0], 2, 2.0f, laning);
  EXPECT_EQ(laning.random.pickCount(), 4u + 2 * 2);
  ASSERT_EQ(city.laneSides.size(), 2u);
  ASSERT_EQ(city.lanes.size(), 2u);
  EXPECT_TRUE(samePoint(city.laneSides[0].start, a.start));
  EXPECT_TRUE(samePoint(city.laneSides[0].end, city.crossStreets[0].start));
  EXPECT_FALSE(lessByDistance(city.lanes[1].start, city.lanes[0].start));
}

TEST(StreetLevels, ASeedWithASideStreetOfLengthZeroKeepsEveryPointFinite) {
  const City& city = newStreetsOnlyCity(ZeroLengthSideSeed);
  // The street of length zero is this seed's under this layout.
  ASSERT_TRUE(test_support::hasPinnedLayout(city.layout));
  int sharedX = 0;
  for (const std::vector<Street>* list :
       {&city.ringStreets, &city.crossStreets, &city.crossSides, &city.lanes, &city.laneSides}) {
    for (const Street& s : *list) {
      if (sameEnds(s)) ++sharedX;
      for (const Point2& p : s.points) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      }
    }
  }
  EXPECT_GT(sharedX, 0);
}

}  // namespace
