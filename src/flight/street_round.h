#pragma once
// The pilot's way through a city: a closed round along its avenues and ring
// streets, turning at the crossings. Memory only.
#include <cstdint>
#include <vector>

#include "city/city.h"

namespace flight {

// A point on the ground, in double precision: the flight's own arithmetic.
struct GroundPoint {
  double x;
  double y;
};

// The pilot's own choices. Drawn from the city (splitmix64): no other
// sequence is moved, and one city always gives one round.
class Choices {
 public:
  explicit Choices(uint64_t seed) : state(seed) {}
  uint64_t next();
  // A whole number from 0 to count - 1 (count > 0).
  uint32_t below(uint32_t count) { return static_cast<uint32_t>(next() % count); }

 private:
  uint64_t state;
};

// A number that tells this city's streets apart from another's.
uint64_t streetFingerprint(const City& city);

// A closed round through the city: from the inner end of the first avenue,
// out along it, then street by street, turning at crossings as `choices`
// picks (never back the way it came), until it is at least `length` long;
// then the shortest way back onto the first avenue, going on outward. The
// outermost ring streets and the avenues beyond the next ones in are left
// out (open ground lies beyond them). The points run in order;
// the last leads back to the first, which is not repeated. Throws
// std::invalid_argument for a city without its streets.
std::vector<GroundPoint> streetRound(const City& city, double length, Choices& choices);

// The closed polyline through `points` cut into `count` pieces of equal
// length: their start points, from points[0] on.
std::vector<GroundPoint> evenlySpaced(const std::vector<GroundPoint>& points, int32_t count);

// The length of the closed polyline through `points`.
double closedLength(const std::vector<GroundPoint>& points);

}  // namespace flight
