#include "city/street.h"

#include <cmath>

namespace {

// Interior points are displaced by up to the jitter in steps of jitter / 512.
constexpr int DisplacementSteps = 1024;
constexpr double DisplacementHalfRange = 512.0;
// pointOnSegment picks t from 0, 1/1024, ..., 1023/1024.
constexpr int SegmentSteps = 1024;
constexpr double SegmentScale = 1024.0;

float randomDisplacement(float jitter, RandomGenerator& random) {
  const int r = random.next() % DisplacementSteps;
  return static_cast<float>((r - DisplacementHalfRange) / DisplacementHalfRange * jitter);
}

// A segment whose ends share x has no slope; there the y offset is taken as
// the same fraction of the y difference as the x offset is of the x
// difference, instead of slope times x offset.
bool hasSlope(Point2 p0, Point2 p1) { return p1.x != p0.x; }

// The y offset along p0 -> p1 that goes with the x offset dx.
float slopeOffset(Point2 p0, Point2 p1, float dx) {
  return static_cast<float>((static_cast<double>(p1.y) - p0.y) /
                            (static_cast<double>(p1.x) - p0.x) * dx);
}

}  // namespace

Street::Street(Point2 start, Point2 end, int32_t segmentCount, float jitter,
               RandomGenerator& random)
    : start(start), end(end), segmentCount(segmentCount) {
  points.push_back(start);
  for (int32_t i = 1; i < segmentCount; ++i) {
    const float dx =
        static_cast<float>((static_cast<double>(end.x) - start.x) / segmentCount * i);
    const float dy =
        hasSlope(start, end)
            ? slopeOffset(start, end, dx)
            : static_cast<float>((static_cast<double>(end.y) - start.y) / segmentCount * i);
    const float ox = randomDisplacement(jitter, random);
    const float oy = randomDisplacement(jitter, random);
    points.push_back({static_cast<float>(static_cast<double>(start.x) + dx + ox),
                      static_cast<float>(static_cast<double>(start.y) + dy + oy)});
  }
  points.push_back(end);
}

Point2 Street::pointOnSegment(int32_t index, RandomGenerator& random) const {
  const double t = (random.next() % SegmentSteps) / SegmentScale;
  Point2 p0 = start;
  Point2 p1 = end;
  if (segmentCount != 0) {
    p0 = points[index];
    p1 = points[index + 1];
  }
  const float dx = static_cast<float>((static_cast<double>(p1.x) - p0.x) * t);
  const float dy = hasSlope(p0, p1)
                       ? slopeOffset(p0, p1, dx)
                       : static_cast<float>((static_cast<double>(p1.y) - p0.y) * t);
  return {static_cast<float>(static_cast<double>(p0.x) + dx),
          static_cast<float>(static_cast<double>(p0.y) + dy)};
}

bool lessByDistance(Point2 a, Point2 b) {
  const double da = static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y;
  const double db = static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y;
  return da < db;
}

bool lessByAngle(Point2 a, Point2 b) {
  return std::atan2(static_cast<double>(a.y), static_cast<double>(a.x)) <
         std::atan2(static_cast<double>(b.y), static_cast<double>(b.x));
}
