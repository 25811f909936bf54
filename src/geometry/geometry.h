#pragma once
// Shared value types and the small vector helpers. Stored values are 32-bit
// floats; every intermediate is formed in double precision, and a value
// becomes a float only where it is stored into one.
//
// The helpers are inline: the normal derivation calls them for every texel,
// and an out-of-line call with Float3 packed into registers costs more than
// the arithmetic.
#include <cmath>

struct Point2 {
  float x;
  float y;
};

struct Float3 {
  float x;
  float y;
  float z;
};

// Scales v to unit length in place; the length is rounded to float first.
inline void normalize(Float3& v) {
  const double x = v.x;
  const double y = v.y;
  const double z = v.z;
  const float n = static_cast<float>(std::sqrt(x * x + y * y + z * z));
  v.x = static_cast<float>(x / n);
  v.y = static_cast<float>(y / n);
  v.z = static_cast<float>(z / n);
}

inline Float3 cross(Float3 a, Float3 b) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  return Float3{static_cast<float>(ay * bz - by * az), static_cast<float>(az * bx - bz * ax),
                static_cast<float>(ax * by - bx * ay)};
}

// Distance in the ground plane; z is ignored. Unrounded.
inline double groundDistance(Float3 a, Float3 b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Mean of the four corners, summed in order.
inline Point2 quadCentroid(Point2 p0, Point2 p1, Point2 p2, Point2 p3) {
  const double sumX = ((static_cast<double>(p0.x) + p1.x) + p2.x) + p3.x;
  const double sumY = ((static_cast<double>(p0.y) + p1.y) + p2.y) + p3.y;
  return Point2{static_cast<float>(sumX / 4.0), static_cast<float>(sumY / 4.0)};
}

// Distance from the origin, unrounded.
inline double length(Point2 p) {
  const double x = p.x;
  const double y = p.y;
  return std::sqrt(x * x + y * y);
}
