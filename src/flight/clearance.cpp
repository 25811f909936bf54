/*
 * Reduces each building to a convex hull with a roof height, then answers how high an eye must be
 * near a point. The constructor builds the hulls and their bounding circles once; heightToClear
 * runs through them for each query, using the cheap tests first and distanceToHull last. The
 * inside test depends on convexHull giving its corners counter-clockwise.
 */
#include "flight/clearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace flight {
namespace {

constexpr double RadiusSlack = 1e-6;

struct Corner {
  double x, y;
};

// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 when the three lie on
// a line. (0,0), (1,0), (0,1) gives 1.
double turn(Corner o, Corner a, Corner b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; a footprint's corners may come in either turning
// direction, and a lot at the far side of the city may even cross itself.
std::vector<Corner> convexHull(std::vector<Corner> corners) {
  std::sort(corners.begin(), corners.end(),
            [](Corner a, Corner b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  if (corners.size() < 3) return corners;
  std::vector<Corner> hull(2 * corners.size());
  size_t k = 0;
  // The lower chain, from left to right. The <= also drops repeated corners and those in the
  // middle of a straight edge.
  for (size_t i = 0; i < corners.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0) --k;
    hull[k++] = corners[i];
  }
  // The upper chain, back from right to left. It starts at the last corner but one, as the last is
  // already in the hull, and `lower` keeps it from popping the finished lower chain.
  for (size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0) --k;
    hull[k++] = corners[i];
  }
  // The upper chain ends on the corner the lower one began with, so the repeat is cut off.
  hull.resize(k - 1);
  return hull;
}

Obstacle obstacleOf(const Building& building) {
  std::vector<Corner> corners;
  for (const Float3& corner : building.bottom) corners.push_back({corner.x, corner.y});
  Obstacle obstacle;
  for (Corner c : convexHull(corners)) {
    obstacle.x.push_back(c.x);
    obstacle.y.push_back(c.y);
  }
  for (const Float3& corner : building.top) obstacle.roof = std::max(obstacle.roof, double{corner.z});
  // The mean of the hull's corners. Any centre would serve, because the radius is then measured
  // from it to the farthest corner.
  for (size_t i = 0; i < obstacle.x.size(); ++i) {
    obstacle.centreX += obstacle.x[i] / obstacle.x.size();
    obstacle.centreY += obstacle.y[i] / obstacle.y.size();
  }
  for (size_t i = 0; i < obstacle.x.size(); ++i)
  {
    const double dx = obstacle.x[i] - obstacle.centreX;
    const double dy = obstacle.y[i] - obstacle.centreY;
    obstacle.radius = std::max(obstacle.radius, std::sqrt(dx * dx + dy * dy));
  }
  // The glance must never pass by what the hull test would catch.
  obstacle.radius += RadiusSlack;
  return obstacle;
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double span = dx * dx + dy * dy;
  // How far along the segment the nearest point lies, held to its ends; a segment of no length
  // uses its start. For (5,4) and the segment (0,0) to (2,0), 10 / 4 is clamped to 1, and the
  // distance to (2,0) is 5.
  const double t = span > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / span, 0.0, 1.0) : 0.0;
  const double ex = ax + t * dx - px;
  const double ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Obstacles::Obstacles(const City& city) {
  for (const auto& building : city.buildings) obstacles.push_back(obstacleOf(*building));
}

double distanceToHull(const Obstacle& hull, double x, double y) {
  const size_t n = hull.x.size();
  // The point is inside while no edge has it on its right; on an edge counts as inside. A hull of
  // fewer than three corners has no inside, only a distance.
  bool inside = n >= 3;
  // Reads the first corner, so the hull must not be empty.
  double nearest = std::sqrt((x - hull.x[0]) * (x - hull.x[0]) + (y - hull.y[0]) * (y - hull.y[0]));
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    if (turn({hull.x[i], hull.y[i]}, {hull.x[j], hull.y[j]}, {x, y}) < 0.0) inside = false;
    nearest = std::min(nearest, distanceToSegment(x, y, hull.x[i], hull.y[i], hull.x[j], hull.y[j]));
  }
  return inside ? 0.0 : nearest;
}

double Obstacles::heightToClear(double x, double y, double reach, double clearance) const {
  double height = 0.0;
  for (const Obstacle& obstacle : obstacles) {
    // Skips what cannot raise the result, so the assignment below only ever raises it. With
    // clearance 4, once a roof of 20 has given 24, a roof of 12 is passed over.
    if (obstacle.roof + clearance <= height) continue;
    const double dx = x - obstacle.centreX;
    const double dy = y - obstacle.centreY;
    const double around = obstacle.radius + reach;
    // The hull lies within its circle, so a point farther than radius + reach from the centre is
    // farther than reach from the hull. Comparing squares saves the root.
    if (dx * dx + dy * dy > around * around) continue;
    if (distanceToHull(obstacle, x, y) < reach) height = obstacle.roof + clearance;
  }
  return height;
}

}  // namespace flight
