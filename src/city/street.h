#pragma once
#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "random/random_generator.h"

// A polyline in the ground plane from start to end, its interior points
// spread along the line and displaced at random.
class Street {
 public:
  // Two picks for each interior point.
  Street(Point2 start, Point2 end, int32_t segmentCount, float jitter, RandomGenerator& random);

  Point2 startPoint() const { return start; }
  Point2 endPoint() const { return end; }
  // A random point on segment index (on the whole street when it has no
  // segments). One pick.
  Point2 pointOnSegment(int32_t index, RandomGenerator& random) const;

  std::vector<Point2> points;
  Point2 start;
  Point2 end;
  int32_t segmentCount;
};

// Sort orders for sampled points: distance from the origin, polar angle.
bool lessByDistance(Point2 a, Point2 b);
bool lessByAngle(Point2 a, Point2 b);
