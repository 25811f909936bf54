/*
 * Checks the vector helpers against worked results, covering both the formulas and where rounding
 * to float takes place. The tests share no state, so each stands alone and their order does not
 * matter. Small whole or binary-fraction inputs settle the formula and signs. Hex float inputs are
 * chosen so that a different intermediate precision changes the last bits of the result.
 */
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct NormalizeCase {
  Float3 in;
  Float3 expected;
};

TEST(Normalize, ScalesToUnitLength) {
  const NormalizeCase cases[] = {
      {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
      {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
      {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
      {{0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}},
  };
  for (const NormalizeCase& c : cases) {
    // normalize writes into its argument, so each const case is copied first.
    Float3 v = c.in;
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, c.expected.x);
    EXPECT_FLOAT_EQ(v.y, c.expected.y);
    EXPECT_FLOAT_EQ(v.z, c.expected.z);
  }
}

TEST(Normalize, RoundsTheLengthToFloatBeforeDividing) {
  // The quotient with the length kept in double would be -0x1.6e7b6cp-5, and
  // all-float arithmetic would give -0x1.6e7b6ep-5.
  Float3 v{-0x1.84924ap+3f, 0x1.085556p+8f, -0x1.e3a2e8p+5f};
  normalize(v);
  // The three candidates are neighbouring floats, and EXPECT_FLOAT_EQ, which accepts four steps of
  // difference, would pass them all; only exact equality tells them apart.
  EXPECT_EQ(v.x, -0x1.6e7b6ap-5f);
}

TEST(Normalize, UsesOneLengthForAllComponents) {
  // Were x changed before y and z were divided, they would come out longer.
  Float3 v{2.0f, 2.0f, 1.0f};
  // The length is 3. Recomputed after x became 2/3, it would be about 2.33 and y would come out
  // near 0.857 instead of 0.667.
  normalize(v);
  EXPECT_FLOAT_EQ(v.x, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(v.z, 1.0f / 3.0f);
}

struct CrossCase {
  Float3 a;
  Float3 b;
  Float3 expected;
};

// The last case by hand: x = 3*7 - 4*6 = -3, y = 4*5 - 2*7 = 6, z = 2*6 - 3*5 = -3. Swapping the
// operands flips every sign.
TEST(Cross, FollowsTheRightHandRule) {
  const CrossCase cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 0, 2.5f}, {0, 1, -0.75f}, {-2.5f, 0.75f, 1}},
      {{1, 0, -3}, {0, 1, 4}, {3, -4, 1}},
      {{2, 3, 4}, {5, 6, 7}, {-3, 6, -3}},
  };
  for (const CrossCase& c : cases) {
    const Float3 r = cross(c.a, c.b);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.z, c.expected.z);
  }
}

TEST(Cross, RoundsEachComponentOnce) {
  // Float products would give 0x1.879c66p+12.
  const Float3 r = cross({-0x1.16db6ep+5f, 0x1.915556p+6f, -0x1.05d174p+6f},
                         {-0x1.b76276p+5f, 0x1.9f0f1p+4f, 0x1.6c35e6p+5f});
  EXPECT_EQ(r.x, 0x1.879c68p+12f);
}

TEST(GroundDistance, IgnoresHeightAndStaysInDouble) {
  EXPECT_EQ(groundDistance({0, 0, 0}, {3, 4, 100}), 5.0);
  EXPECT_EQ(groundDistance({3, 4, -7}, {0, 0, 2}), 5.0);
  EXPECT_EQ(groundDistance({1, 1, 0}, {1, 1, 9}), 0.0);
  // The root of 2 has no exact float, so a result that passed through float would fail here, while
  // the whole-number distances above would still match.
  EXPECT_EQ(groundDistance({0, 0, 0}, {1, 1, 0}), std::sqrt(2.0));
}

TEST(QuadCentroid, IsTheMeanOfTheFourCorners) {
  const Point2 square = quadCentroid({0, 0}, {2, 0}, {2, 2}, {0, 2});
  EXPECT_EQ(square.x, 1.0f);
  EXPECT_EQ(square.y, 1.0f);
  // Crossed and unordered corners: still only the mean.
  const Point2 bowTie = quadCentroid({0, 0}, {4, 4}, {4, 0}, {0, 8});
  // x is (0 + 4 + 4 + 0) / 4 and y is (0 + 4 + 0 + 8) / 4.
  EXPECT_EQ(bowTie.x, 2.0f);
  EXPECT_EQ(bowTie.y, 3.0f);
}

TEST(QuadCentroid, SumsInDoubleAndRoundsOnce) {
  // Float sums would give 0x1.a4c926p+7.
  const Point2 c = quadCentroid({0x1.892492p+6f, 0}, {0x1.072db6p+10f, 0},
                                {-0x1.29924ap+8f, 0}, {-0x1.7b6db6p+3f, 0});
  // The float-sum result lies only two floats away, so this comparison must stay exact.
  EXPECT_EQ(c.x, 0x1.a4c922p+7f);
  EXPECT_EQ(c.y, 0.0f);
}

TEST(Length, IsUnroundedDistanceFromTheOrigin) {
  EXPECT_EQ(length({3, 4}), 5.0);
  EXPECT_EQ(length({0, 0}), 0.0);
  EXPECT_EQ(length({-3, -4}), 5.0);
  // Not rounded to float.
  EXPECT_EQ(length({1, 1}), std::sqrt(2.0));
  EXPECT_NE(length({1, 1}), static_cast<double>(static_cast<float>(std::sqrt(2.0))));
}

}  // namespace
