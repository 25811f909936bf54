#include "flight/direction.h"

#include <cmath>

namespace flight {
namespace {

constexpr double Pi = 3.141592653589793;
constexpr double DegreesPerRadian = 180.0 / Pi;
// tan(pi / 8): above it, the angle is taken from pi / 4.
constexpr double TanEighthTurn = 0.41421356237309503;

// atan(z) for |z| <= tan(pi / 8): the angle halved once more (|h| <= 0.2),
// then its series h - h^3/3 + h^5/5 - ..., whose terms fall below 1e-15 of
// the sum by h^21.
double smallAtan(double z) {
  const double h = z / (1.0 + std::sqrt(1.0 + z * z));
  const double h2 = h * h;
  constexpr int LastTerm = 10;
  double sum = 0.0;
  for (int k = LastTerm; k >= 0; --k) sum = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1) + h2 * sum;
  return 2.0 * h * sum;
}

}  // namespace

double directionDegrees(double x, double y) {
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax == 0.0 && ay == 0.0) return 0.0;
  // First octant: 0 <= z <= 1.
  const bool steep = ay > ax;
  const double z = steep ? ax / ay : ay / ax;
  double angle = z > TanEighthTurn ? Pi / 4.0 + smallAtan((z - 1.0) / (z + 1.0)) : smallAtan(z);
  if (steep) angle = Pi / 2.0 - angle;
  if (x < 0.0) angle = Pi - angle;
  if (y < 0.0) angle = -angle;
  return angle * DegreesPerRadian;
}

}  // namespace flight
