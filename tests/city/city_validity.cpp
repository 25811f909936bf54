/*
 * Checks a finished city against its own layout and counts the buildings whose footprints overlap.
 * checkCity first compares the counts, then looks for street points and building corners that are
 * not finite or lie too far out, and reports these as faults. Overlaps are only counted, not
 * reported as faults. To find them, each footprint is compared with the earlier ones that a Grid
 * lists near it, using the segment and quad tests above checkCity, which work in double on the
 * float coordinates.
 */
#include "city_validity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <utility>

#include "city_fixtures.h"


namespace city_test {
namespace {

struct Segment {
  Point2 a;
  Point2 b;
};

using Quad = std::vector<Point2>;

// Twice the signed area of the triangle a, b, c: positive when it turns
// counter-clockwise.
double turn(Point2 a, Point2 b, Point2 c) {
  // Casting the first operand makes the whole subtraction double. For (0, 0), (1, 0), (0, 1) the
  // result is 1 * 1 - 0 * 0 = 1, a counter-clockwise turn.
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// The two segments cross at a point inside both (touching ends do not count).
bool cross(const Segment& s, const Segment& t) {
  // Each segment's ends must lie strictly on opposite sides of the other's line. The diagonals (0,
  // 0)-(2, 2) and (0, 2)-(2, 0) give 4, -4 and -4, 4, so they cross; a zero, from a touching or
  // collinear point, fails every comparison.
  const double d1 = turn(s.a, s.b, t.a), d2 = turn(s.a, s.b, t.b);
  const double d3 = turn(t.a, t.b, s.a), d4 = turn(t.a, t.b, s.b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Even-odd rule, so a quad whose sides cross is judged as drawn.
bool inside(Point2 p, const Quad& quad) {
  bool in = false;
  for (size_t i = 0, j = quad.size() - 1; i < quad.size(); j = i++) {
    const Point2 a = quad[i], b = quad[j];
    // A level edge has both ends on the same side of p.y and is skipped, so the division below
    // never has a zero divisor. Taking > for both ends also counts a corner at p's own height
    // once, not twice, where the outline passes through it.
    if ((a.y > p.y) != (b.y > p.y) &&
        p.x < (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) /
                      (static_cast<double>(b.y) - a.y) +
                  a.x) {
      in = !in;
    }
  }
  return in;
}

std::vector<Segment> sidesOf(const Quad& quad) {
  std::vector<Segment> sides;
  for (size_t i = 0; i < quad.size(); ++i) sides.push_back({quad[i], quad[(i + 1) % quad.size()]});
  return sides;
}

bool segmentMeetsQuad(const Segment& s, const Quad& quad) {
  for (const Segment& side : sidesOf(quad)) {
    if (cross(s, side)) return true;
  }
  // With no crossing, the segment lies wholly inside or wholly outside, so its ends settle it.
  return inside(s.a, quad) || inside(s.b, quad);
}

bool quadsOverlap(const Quad& p, const Quad& q) {
  for (const Segment& side : sidesOf(p)) {
    if (segmentMeetsQuad(side, q)) return true;
  }
  // The loop has already caught crossings and p lying within q. What remains is q wholly inside p,
  // for which one corner is enough.
  return inside(q[0], p);
}

// A grid over the ground: each cell lists the buildings whose bounds reach
// into it, so that a test looks only at near neighbours.
class Grid {
 public:
  // The cell size is a divisor and must be above zero.
  explicit Grid(double cell) : cell_(cell) {}

  void add(size_t item, Point2 low, Point2 high) {
    for (long x = index(low.x); x <= index(high.x); ++x) {
      for (long y = index(low.y); y <= index(high.y); ++y) cells_[{x, y}].push_back(item);
    }
  }

  // Every item in a cell the box reaches, once each.
  std::vector<size_t> near(Point2 low, Point2 high) const {
    std::vector<size_t> items;
    for (long x = index(low.x); x <= index(high.x); ++x) {
      for (long y = index(low.y); y <= index(high.y); ++y) {
        const auto found = cells_.find({x, y});
        if (found != cells_.end()) items.insert(items.end(), found->second.begin(), found->second.end());
      }
    }
    // An item is stored in every cell its box reaches, so it can turn up several times; sorting
    // first is needed because unique only drops adjacent repeats.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
  }

 private:
  // Floor, not truncation, keeps cells the same width across zero: with a cell of 4, -1 falls in
  // cell -1 and 1 in cell 0.
  long index(float v) const { return static_cast<long>(std::floor(v / cell_)); }
  double cell_;
  std::map<std::pair<long, long>, std::vector<size_t>> cells_;
};

void bounds(const std::vector<Point2>& points, Point2& low, Point2& high) {
  // Needs at least one point to start from.
  low = high = points[0];
  for (Point2 p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
}

// A label for messages beside a pointer into the city, which must outlive it.
struct Named {
  const char* list;
  const std::vector<Street>* streets;
};

std::vector<Named> streetLists(const City& city) {
  return {{"avenue", &city.avenues},   {"ring street", &city.ringStreets},
          {"cross street", &city.crossStreets}, {"cross side", &city.crossSides},
          {"lane", &city.lanes},       {"lane side", &city.laneSides}};
}

std::string where(const Point2& p) {
  std::ostringstream text;
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

}  // namespace

CityCheck checkCity(const City& city) {
  constexpr size_t MostFaults = 10;
  CityCheck check;
  // Keeps the first ten faults and drops the rest, so ten lines may stand for more.
  const auto fault = [&](const std::string& line) {
    if (check.faults.size() < MostFaults) check.faults.push_back(line);
  };
  const LayoutParams& layout = city.layout;
  if (!hasStreetCountsOfItsLayout(city)) fault("the street counts differ from the layout's");
  if (city.buildings.size() != static_cast<size_t>(layout.buildingCount())) {
    fault(std::to_string(city.buildings.size()) + " buildings, the layout gives " +
          std::to_string(layout.buildingCount()));
  }
  // Nothing of the city lies beyond the avenues' ends and their jitter.
  const double reach = layout.outerRadius + std::sqrt(2.0) * layout.jitterBase;
  const auto outside = [&](Point2 p) {
    // NaN compares false with everything, so without the finite tests a NaN point would pass the
    // distance test.
    return !std::isfinite(p.x) || !std::isfinite(p.y) || length(p) > reach;
  };
  for (const Named& named : streetLists(city)) {
    for (size_t s = 0; s < named.streets->size(); ++s) {
      for (Point2 p : (*named.streets)[s].points) {
        if (outside(p)) fault(std::string(named.list) + " " + std::to_string(s) + " has the point " +
                              where(p) + " outside the city");
      }
    }
  }
  std::vector<Quad> footprints;
  for (size_t b = 0; b < city.buildings.size(); ++b) {
    Quad quad;
    // The footprint is the ground outline with z dropped; footprints[b] stays in step with
    // buildings[b].
    for (const Float3& corner : city.buildings[b]->bottom) quad.push_back({corner.x, corner.y});
    for (Point2 p : quad) {
      if (outside(p)) fault("building " + std::to_string(b) + " has the corner " + where(p) +
                            " outside the city");
    }
    footprints.push_back(quad);
  }
  // A cell a little larger than a default building, so that each looks at
  // its neighbours only.
  Grid grid(std::max(1.0, reach / 64));
  // One flag a building, so one that overlaps three others still counts once.
  std::vector<bool> overlaps(footprints.size(), false);
  for (size_t i = 0; i < footprints.size(); ++i) {
    Point2 low, high;
    bounds(footprints[i], low, high);
    for (size_t j : grid.near(low, high)) {
      if (quadsOverlap(footprints[i], footprints[j])) overlaps[i] = overlaps[j] = true;
    }
    // Added only after its own search, so each pair is tested at most once and no building is
    // compared with itself.
    grid.add(i, low, high);
  }
  check.overlapping = static_cast<size_t>(std::count(overlaps.begin(), overlaps.end(), true));
  return check;
}

}  // namespace city_test
