// The pilot's own angle of a direction against the C library's.
#include "flight/direction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DirectionDegrees, AgreesWithAtan2AllRoundTheCircle) {
  // The pairs with 1e-9 lie just beside an axis. (-1, 1e-9) and (-1, -1e-9) are neighbours on the
  // circle, but their angles are close to 180 and -180, so the sign has to follow y.
  const struct {
    double x, y;
  } directions[] = {
      {1, 0},     {0, 1},         {-1, 0},   {0, -1},          {1, 1},     {-1, 1},
      {-1, -1},   {1, -1},        {3, 4},    {-4, 3},          {1e-9, 1},  {1, 1e-9},
      {-1, 1e-9}, {-1, -1e-9},    {1e6, -1}, {0.4142, 1},      {1, 0.4142}, {1, 0.41421356237309503},
      {2, 1e-300}, {-5e-300, 7}, {36, -2.5}, {-0.001, -0.002},
  };
  for (const auto& d : directions) {
    const double expected = std::atan2(d.y, d.x) * 180.0 / 3.141592653589793;
    EXPECT_NEAR(flight::directionDegrees(d.x, d.y), expected, 1e-11) << d.x << ", " << d.y;
  }
  // Fine steps through every octant, where the reductions change over.
  for (int step = 0; step < 3600; ++step) {
    // Goes from -180 to 179.9 degrees in steps of 0.1. The small shift keeps the directions off
    // the axes and diagonals themselves, so each falls clearly on one side.
    const double radians = (step * 0.1 - 180.0) * 3.141592653589793 / 180.0 + 1e-7;
    const double x = 50.0 * std::cos(radians);
    const double y = 50.0 * std::sin(radians);
    EXPECT_NEAR(flight::directionDegrees(x, y), std::atan2(y, x) * 180.0 / 3.141592653589793, 1e-11)
        << "at step " << step;
  }
}

// Zero length has no angle; the result must be 0 and not the NaN of 0 / 0.
TEST(DirectionDegrees, OfNoDirectionIsZero) { EXPECT_EQ(flight::directionDegrees(0.0, 0.0), 0.0); }

}  // namespace
