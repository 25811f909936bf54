#include "building/geometry.h"

#include <cmath>

// Every sum, product and root below is formed in double; a value becomes a
// 32-bit float only where it is stored into one.

void normalize(Float3& v) {
  const double x = v.x;
  const double y = v.y;
  const double z = v.z;
  const float n = static_cast<float>(std::sqrt(x * x + y * y + z * z));
  v.x = static_cast<float>(x / n);
  v.y = static_cast<float>(y / n);
  v.z = static_cast<float>(z / n);
}

Float3 cross(Float3 a, Float3 b) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  return Float3{static_cast<float>(ay * bz - by * az),
                static_cast<float>(az * bx - bz * ax),
                static_cast<float>(ax * by - bx * ay)};
}

double groundDistance(Float3 a, Float3 b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

Point2 quadCentroid(Point2 p0, Point2 p1, Point2 p2, Point2 p3) {
  const double sumX = ((static_cast<double>(p0.x) + p1.x) + p2.x) + p3.x;
  const double sumY = ((static_cast<double>(p0.y) + p1.y) + p2.y) + p3.y;
  return Point2{static_cast<float>(sumX / 4.0), static_cast<float>(sumY / 4.0)};
}

double length(Point2 p) {
  const double x = p.x;
  const double y = p.y;
  return std::sqrt(x * x + y * y);
}
