#pragma once
// What every city must be, whatever its layout: the streets and buildings
// its layout promises, every street finite and inside the city, and the
// buildings that overlap another counted. (The default layout itself
// overlaps some: a lot whose sampled corners pair across, or whose streets'
// jitter crosses a neighbour's, folds onto the next one.)
#include <cstddef>
#include <string>
#include <vector>

#include "city/city.h"

namespace city_test {

struct CityCheck {
  // One line each, at most ten: wrong counts, a point not finite or
  // outside the city.
  std::vector<std::string> faults;
  // Buildings whose footprint overlaps another's.
  size_t overlapping = 0;
};

CityCheck checkCity(const City& city);

}  // namespace city_test
