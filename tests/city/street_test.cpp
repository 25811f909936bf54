/*
 * Builds streets from two ends, a segment count, a jitter and a random generator, then checks
 * their points, their samples and the two orderings of points. The generator is shared state:
 * building a street advances it by two draws for each interior point, and each sample by one more.
 * Tests that depend on particular draws therefore seed their own generator, and pickCount shows
 * how many were used. Many comparisons are exact, because their inputs were chosen so that float
 * arithmetic loses nothing.
 */
#include "city/street.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/draws.h"

namespace {

// For streets whose points need no particular draws.
RandomGenerator anyDraws() { return RandomGenerator(1); }

TEST(Street, PointsAndDrawsFollowTheSegmentCount) {
  struct Case {
    int32_t segmentCount;
    size_t points;
    int draws;
  };
  // Only interior points take draws, two each: 5 segments have 4 interior points, hence 6 points
  // and 8 draws. A count of 0 still stores both ends, so it gives the same 2 points as a count of
  // 1.
  const Case cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 3, 2}, {5, 6, 8}};
  const Point2 start = {10.0f, -20.0f};
  const Point2 end = {310.0f, 130.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segmentCount);
    RandomGenerator random(7);
    const Street street(start, end, c.segmentCount, 16.0f, random);
    EXPECT_EQ(random.pickCount(), uint64_t(c.draws));
    ASSERT_EQ(street.points.size(), c.points);
    EXPECT_EQ(street.points.front().x, start.x);
    EXPECT_EQ(street.points.front().y, start.y);
    EXPECT_EQ(street.points.back().x, end.x);
    EXPECT_EQ(street.points.back().y, end.y);
    EXPECT_EQ(street.startPoint().x, start.x);
    EXPECT_EQ(street.endPoint().y, end.y);
  }
}

TEST(Street, WithoutJitterInteriorPointsLieEvenlyOnTheLine) {
  RandomGenerator random = anyDraws();
  const Street street({0.0f, 0.0f}, {100.0f, 50.0f}, 4, 0.0f, random);
  ASSERT_EQ(street.points.size(), 5u);
  for (int i = 1; i < 4; ++i) {
    // Multiples of 25 and 12.5 are exact in float, so equality needs no tolerance.
    EXPECT_EQ(street.points[i].x, 25.0f * i);
    EXPECT_EQ(street.points[i].y, 12.5f * i);
  }
}

TEST(Street, DisplacementTakesXFromTheFirstDrawAndStaysInRange) {
  const float jitter = 16.0f;
  // Seed 99 is drawn from twice: here to learn the two values, and below by the street itself,
  // which meets the same ones.
  const std::vector<int> draws = test_support::drawsOf(99, 2);
  // The remainder runs from 0 to 1023, so (r - 512) / 512 runs from -1 to 511/512. With a jitter
  // of 16, a remainder of 0 moves the point by -16 and 1023 moves it by 15.96875.
  const int rx = draws[0] % 1024;
  const int ry = draws[1] % 1024;
  RandomGenerator random(99);
  const Street street({0.0f, 0.0f}, {300.0f, 0.0f}, 2, jitter, random);
  const Point2 middle = street.points[1];
  EXPECT_EQ(middle.x, 150.0f + (rx - 512) / 512.0f * jitter);
  EXPECT_EQ(middle.y, (ry - 512) / 512.0f * jitter);

  // Over many streets the displacement stays in [-jitter, jitter * 511/512]
  // and moves in steps of jitter / 512.
  float lowest = 0.0f;
  float highest = 0.0f;
  for (int k = 0; k < 2000; ++k) {
    // The generator carries on from the street before, so each pass gets new draws.
    const Street s({0.0f, 0.0f}, {300.0f, 0.0f}, 2, jitter, random);
    const float ox = s.points[1].x - 150.0f;
    // A step is 16 / 512 = 0.03125, a power of two that a float near 150 holds exactly, so the
    // remainder is exactly zero.
    EXPECT_EQ(std::fmod(ox, jitter / 512.0f), 0.0f);
    lowest = std::min(lowest, ox);
    highest = std::max(highest, ox);
  }
  EXPECT_GE(lowest, -jitter);
  EXPECT_LE(highest, jitter * 511.0f / 512.0f);
  // The bounds above would also hold for a displacement that hardly moved; these two ask that it
  // comes within a tenth of the jitter of both limits.
  EXPECT_LT(lowest, -jitter * 0.9f);
  EXPECT_GT(highest, jitter * 0.9f);
}

// start.x + dx + ox is rounded to float once, not after each addition:
// for this street and draw the two differ by one unit in the last place.
TEST(Street, AnInteriorPointIsRoundedOnce) {
  // Hexadecimal literals give the exact bits of the floats, since the case hangs on the last one.
  const Point2 start = {0x1.aaa3d8p+6f, 0.0f};
  const Point2 end = {0x1.96c29p+8f, 0.0f};
  // The seed is part of the case: another draw gives another displacement, for which both ways of
  // rounding may agree.
  RandomGenerator random(1);
  const Street street(start, end, 2, 16.0f, random);
  EXPECT_EQ(street.points[1].x, 0x1.f7db86p+7f);
}

TEST(Street, PointOnSegmentIsTheSegmentsFirstPointWhenTheDrawIsAMultipleOf1024) {
  // A remainder of 0 is the fraction 0 / 1024 along the segment, which is its first point.
  const uint32_t seed = test_support::seedWhoseFirstDrawIs(0, 1024);
  RandomGenerator streetDraws(1);
  const Street street({0.0f, 0.0f}, {400.0f, 100.0f}, 4, 16.0f, streetDraws);
  for (int32_t index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    // Seeded afresh for each index, so that every sample sees that same first draw and the count
    // starts from zero.
    RandomGenerator random(seed);
    const Point2 p = street.pointOnSegment(index, random);
    EXPECT_EQ(random.pickCount(), 1u);
    EXPECT_EQ(p.x, street.points[index].x);
    EXPECT_EQ(p.y, street.points[index].y);
  }
}

TEST(Street, PointOnAStreetWithoutSegmentsLiesOnTheWholeStreetForAnyIndex) {
  RandomGenerator random(3);
  const Street street({64.0f, 0.0f}, {32.0f, 55.425625f}, 0, 16.0f, random);
  // With no segments there is nothing for the index to choose, so even 17 must not reach outside
  // the two stored points.
  for (int32_t index : {0, 1, 3, 17}) {
    for (int k = 0; k < 50; ++k) {
      const Point2 p = street.pointOnSegment(index, random);
      // x falls from 64 to 32 along the street, so this recovers the fraction: x = 48 gives t =
      // 0.5, where y should be 27.7128.
      const double t = (64.0 - p.x) / 32.0;
      EXPECT_GE(t, 0.0);
      EXPECT_LT(t, 1.0);
      EXPECT_NEAR(p.y, 55.425625 * t, 1e-4);
    }
  }
}

// Ends that share x: the polyline and its samples come out of the same
// fraction along the y difference instead of NaN from a missing slope.
TEST(Street, ZeroLengthAndVerticalStreetsGiveFinitePointsOnThemselves) {
  RandomGenerator random = anyDraws();
  const Street zero({5.0f, 7.0f}, {5.0f, 7.0f}, 3, 0.0f, random);
  for (const Point2& p : zero.points) {
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 7.0f);
  }
  const Street vertical({5.0f, 0.0f}, {5.0f, 30.0f}, 3, 0.0f, random);
  ASSERT_EQ(vertical.points.size(), 4u);
  EXPECT_EQ(vertical.points[1].x, 5.0f);
  EXPECT_EQ(vertical.points[1].y, 10.0f);
  EXPECT_EQ(vertical.points[2].y, 20.0f);

  // No segments, so these two are sampled over their whole length, where the difference in x is
  // zero.
  const Street zeroSide({5.0f, 7.0f}, {5.0f, 7.0f}, 0, 0.0f, random);
  const Street verticalSide({5.0f, 0.0f}, {5.0f, 30.0f}, 0, 0.0f, random);
  RandomGenerator sampling(11);
  for (int k = 0; k < 50; ++k) {
    const Point2 onZero = zeroSide.pointOnSegment(0, sampling);
    EXPECT_EQ(onZero.x, 5.0f);
    EXPECT_EQ(onZero.y, 7.0f);
    const Point2 onVertical = verticalSide.pointOnSegment(0, sampling);
    EXPECT_EQ(onVertical.x, 5.0f);
    EXPECT_GE(onVertical.y, 0.0f);
    EXPECT_LT(onVertical.y, 30.0f);
    // The fraction moves in steps of 1/1024, here 0.029296875 in y, and its multiples up to 30 are
    // exact in float.
    EXPECT_EQ(std::fmod(onVertical.y, 30.0f / 1024.0f), 0.0f);
  }

  // A jittered vertical street: its segments are no longer vertical, but the
  // points stay finite either way.
  const Street jittered({5.0f, 0.0f}, {5.0f, 300.0f}, 5, 16.0f, random);
  for (int32_t index = 0; index < 5; ++index) {
    const Point2 p = jittered.pointOnSegment(index, sampling);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(StreetOrder, EqualKeysSortNeitherWay) {
  // Both points have the squared distance 25. std::sort needs equal keys to be less in neither
  // direction, so each pair is asked both ways round.
  EXPECT_FALSE(lessByDistance({3.0f, 4.0f}, {-4.0f, -3.0f}));
  EXPECT_FALSE(lessByDistance({-4.0f, -3.0f}, {3.0f, 4.0f}));
  // Both lie at 45 degrees; their different lengths must not count.
  EXPECT_FALSE(lessByAngle({1.0f, 1.0f}, {2.0f, 2.0f}));
  EXPECT_FALSE(lessByAngle({2.0f, 2.0f}, {1.0f, 1.0f}));
  EXPECT_TRUE(lessByDistance({3.0f, 4.0f}, {3.0f, 4.001f}));
  EXPECT_TRUE(lessByAngle({1.0f, 0.0f}, {1.0f, 0.001f}));
}

TEST(StreetOrder, AngleOrderWrapsAtTheNegativeXAxis) {
  std::vector<Point2> points = {{-1.0f, 0.0f},  {1.0f, 0.0f},  {0.0f, 1.0f},
                                {-1.0f, -0.001f}, {0.0f, -1.0f}, {-1.0f, 0.001f}};
  // Angles run from just above -180 to 180 degrees: about -179.94, -90, 0, 90, 179.94 and 180. The
  // point exactly on the negative x axis therefore comes last, and the one just below it first.
  std::sort(points.begin(), points.end(), lessByAngle);
  EXPECT_EQ(points.front().y, -0.001f);
  EXPECT_EQ(points[1].y, -1.0f);
  EXPECT_EQ(points[2].x, 1.0f);
  EXPECT_EQ(points[4].y, 0.001f);
  EXPECT_EQ(points.back().x, -1.0f);
  EXPECT_EQ(points.back().y, 0.0f);
}

// Squared distances are compared in double: as floats these two would tie.
TEST(StreetOrder, DistancesAreComparedInDoublePrecision) {
  const Point2 a = {4096.0f, 0.5f};
  const Point2 b = {4096.0f, 0.9f};
  // Checks the premise: 4096 squared is 2^24, where neighbouring floats are 2 apart, so adding
  // 0.25 or 0.81 changes nothing.
  ASSERT_EQ(a.x * a.x + a.y * a.y, b.x * b.x + b.y * b.y);
  EXPECT_TRUE(lessByDistance(a, b));
  EXPECT_FALSE(lessByDistance(b, a));
}

}  // namespace
