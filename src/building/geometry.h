#pragma once
// Shared value types and the small vector helpers. Stored values are 32-bit
// floats; every intermediate is formed in double precision.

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
void normalize(Float3& v);
Float3 cross(Float3 a, Float3 b);
// Distance in the ground plane; z is ignored. Unrounded.
double groundDistance(Float3 a, Float3 b);
// Mean of the four corners, summed in order.
Point2 quadCentroid(Point2 p0, Point2 p1, Point2 p2, Point2 p3);
// Distance from the origin, unrounded.
double length(Point2 p);
