#pragma once
// How high the eye must be at a point of the ground to keep clear of the
// city's buildings. Memory only.
#include <vector>

#include "city/city.h"

namespace flight {

// What a building fills, as the pilot keeps clear of it: the convex hull of
// its footprint, up to its roof.
struct Obstacle {
  std::vector<double> x, y;  // the hull's corners, counter-clockwise
  double roof = 0.0;
  // A circle around the hull, to pass most obstacles by at a glance.
  double centreX = 0.0, centreY = 0.0, radius = 0.0;
};

class Obstacles {
 public:
  explicit Obstacles(const City& city);

  // The lowest height at which an eye at (x, y) is `clearance` above the
  // roof of every building whose hull lies within `reach` of (x, y) across
  // the ground; 0 where there is none.
  double heightToClear(double x, double y, double reach, double clearance) const;

 private:
  std::vector<Obstacle> obstacles;
};

// The distance across the ground from (x, y) to the convex polygon, 0
// inside it.
double distanceToHull(const Obstacle& hull, double x, double y);

}  // namespace flight
