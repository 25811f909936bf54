#include <gtest/gtest.h>

#include <cmath>

#include "render/frame.h"

namespace {

TEST(RotatePair, TurnsCounterClockwiseFromTheValuesBeforeTheCall) {
  struct Case {
    float a, b, angle, expectedA, expectedB;
  };
  const float quarter = static_cast<float>(M_PI / 2);
  const Case cases[] = {
      {1, 0, quarter, 0, 1},
      {1, 1, quarter, -1, 1},  // b' must use a before it was changed
      {0, 1, quarter, -1, 0},
      {3, 4, 0, 3, 4},
      {2, 0, static_cast<float>(M_PI), -2, 0},
  };
  for (const Case& c : cases) {
    float a = c.a;
    float b = c.b;
    rotatePair(a, b, c.angle);
    EXPECT_NEAR(a, c.expectedA, 1e-6f) << c.a << "," << c.b << " by " << c.angle;
    EXPECT_NEAR(b, c.expectedB, 1e-6f) << c.a << "," << c.b << " by " << c.angle;
  }
}

TEST(EyeVector, LevelViewLooksStraightDownExactly) {
  const Float3 eye = eyeVector(0, 0, 0);
  EXPECT_EQ(eye.x, 0.5f);
  EXPECT_EQ(eye.y, 0.5f);
  EXPECT_EQ(eye.z, 1.0f);
}

// The angles are radians here: pi/2 about x turns the eye a quarter turn,
// and 90 (what 450 passes of L give) turns it by 90 radians.
TEST(EyeVector, AnglesAreTakenAsRadians) {
  struct Case {
    float angleX, angleY, angleZ;
    Float3 expected;
  };
  const float quarter = static_cast<float>(M_PI / 2);
  const double sin90 = std::sin(90.0);
  const double cos90 = std::cos(90.0);
  const Case cases[] = {
      {quarter, 0, 0, {0.5f, 0.0f, 0.5f}},
      {0, quarter, 0, {0.0f, 0.5f, 0.5f}},
      {0, 0, quarter, {0.5f, 0.5f, 1.0f}},  // about the view axis: no change
      {quarter, 0, quarter, {1.0f, 0.5f, 0.5f}},
      {90.0f, 0, 0, {0.5f, static_cast<float>((1 - sin90) / 2), static_cast<float>((1 + cos90) / 2)}},
  };
  for (const Case& c : cases) {
    const Float3 eye = eyeVector(c.angleX, c.angleY, c.angleZ);
    EXPECT_NEAR(eye.x, c.expected.x, 1e-6f) << c.angleX << " " << c.angleY << " " << c.angleZ;
    EXPECT_NEAR(eye.y, c.expected.y, 1e-6f) << c.angleX << " " << c.angleY << " " << c.angleZ;
    EXPECT_NEAR(eye.z, c.expected.z, 1e-6f) << c.angleX << " " << c.angleY << " " << c.angleZ;
  }
}

}  // namespace
