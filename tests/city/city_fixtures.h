#pragma once
// Cities for the tests. The scene is never freed, by design: tests keep
// every city they make reachable from a global, so the leak checker sees no
// loss.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "city/city.h"

inline City& keepCity(City* city) {
  static std::vector<City*>* const kept = new std::vector<City*>;
  kept->push_back(city);
  return *city;
}

// The constants and camera start, no streets, no buildings.
inline City& newEmptyCity() { return keepCity(new City(nullptr, nullptr)); }

// Levels one to four of the layout from a seed: every street, no building.
inline City& newStreetsOnlyCity(unsigned seed) {
  City& city = newEmptyCity();
  srand(seed);
  city.addAvenues(city.avenueCount, city.innerRadius, city.outerRadius, city.jitterBase,
                  city.avenueSegments);
  city.addWedges(city.jitterBase);
  city.addRingBlocks(city.jitterBase);
  city.addCrossBlocks(city.jitterBase);
  return city;
}

// The street counts of a whole layout with the built-in constants.
inline void expectStreetCounts(const City& city) {
  EXPECT_EQ(city.avenues.size(), 6u);
  EXPECT_EQ(city.ringStreets.size(), 30u);
  EXPECT_EQ(city.crossStreets.size(), 69u);
  EXPECT_EQ(city.crossSides.size(), 46u);
  EXPECT_EQ(city.lanes.size(), 184u);
  EXPECT_EQ(city.laneSides.size(), 184u);
}
