#include "render/quad_split.h"

#include <cmath>

namespace {

// How far inside or outside a plane a corner must be for the GL's float
// arithmetic (its own product of the matrices, then a few rounded sums) to
// agree with this double one: a relative 2^-16 of the terms' magnitudes,
// about a hundred times the GL's error.
constexpr double Margin = 1.0 / 65536.0;

// The planes a corner lies clearly outside of (a bit each, left and right
// of x, then y, then z), and whether it lies near any other.
struct Side {
  uint8_t outside = 0;
  bool near = false;
};

// One row of the transform applied to (p, 1), and the sum of its terms'
// magnitudes.
struct Coordinate {
  double value;
  double magnitude;
};

Coordinate row(const ClipTransform& t, int r, const Float3& p) {
  const double terms[4] = {t.m[r] * p.x, t.m[4 + r] * p.y, t.m[8 + r] * p.z, t.m[12 + r]};
  return {terms[0] + terms[1] + terms[2] + terms[3],
          std::fabs(terms[0]) + std::fabs(terms[1]) + std::fabs(terms[2]) + std::fabs(terms[3])};
}

// -w <= c <= w, as the clipper tests x, y and z.
Side sideOf(const ClipTransform& t, const Float3& p) {
  const Coordinate w = row(t, 3, p);
  Side side;
  for (int r = 0; r < 3; ++r) {
    const Coordinate c = row(t, r, p);
    const double margin = Margin * (w.magnitude + c.magnitude);
    const double distances[2] = {w.value + c.value, w.value - c.value};
    for (int plane = 0; plane < 2; ++plane) {
      if (distances[plane] < -margin) side.outside |= static_cast<uint8_t>(1u << (2 * r + plane));
      else if (distances[plane] <= margin) side.near = true;
    }
  }
  return side;
}

}  // namespace

ClipTransform clipTransform(const float (&projection)[16], const float (&modelview)[16]) {
  ClipTransform t;
  for (int column = 0; column < 4; ++column) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += static_cast<double>(projection[4 * k + r]) * modelview[4 * column + k];
      t.m[4 * column + r] = sum;
    }
  }
  return t;
}

QuadSplit quadSplit(const ClipTransform& transform, const Float3* corners, size_t count) {
  uint8_t outsideAll = 0x3F;
  bool anyOutside = false;
  bool anyNear = false;
  for (size_t i = 0; i < count; ++i) {
    const Side side = sideOf(transform, corners[i]);
    outsideAll &= side.outside;
    anyOutside = anyOutside || side.outside != 0;
    anyNear = anyNear || side.near;
  }
  if (count > 0 && outsideAll != 0) return QuadSplit::Hidden;
  // One corner clearly outside sends the whole draw through the clipper.
  if (anyOutside) return QuadSplit::Clipped;
  return anyNear ? QuadSplit::Undecided : QuadSplit::Unclipped;
}

QuadSplit quadSplit(const ClipTransform& transform, const Building& building) {
  const Float3 corners[8] = {building.bottom[0], building.bottom[1], building.bottom[2],
                             building.bottom[3], building.top[0],    building.top[1],
                             building.top[2],    building.top[3]};
  return quadSplit(transform, corners, 8);
}

void appendQuadTriangles(QuadSplit split, uint32_t v, uint32_t* out) {
  static constexpr uint32_t Unclipped[6] = {0, 1, 2, 0, 2, 3};
  static constexpr uint32_t Clipped[6] = {0, 1, 3, 1, 2, 3};
  const uint32_t* corners = split == QuadSplit::Clipped ? Clipped : Unclipped;
  for (int i = 0; i < 6; ++i) out[i] = v + corners[i];
}
