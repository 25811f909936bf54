#pragma once
// Cities for the tests, made in memory and kept to the end of the process,
// so that a test may hand out references into them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "city/city.h"
#include "support/kept.h"
#include "support/layout_pin.h"
#include "support/surfaces.h"

// Hears nothing: generation in memory alone, as city-export does it.
inline GenerationObserver& nobody() {
  static GenerationObserver observer;
  return observer;
}

inline City& keepCity(City* city) { return test_support::keep(city); }

// The constants, no streets, no buildings.
inline City& newEmptyCity() { return keepCity(new City()); }

// The whole city of a seed.
inline City& newCity(uint32_t seed) { return keepCity(new City(seed, nobody())); }

// Levels one to four of the layout from a seed: every street, no building.
inline City& newStreetsOnlyCity(uint32_t seed) {
  City& city = newEmptyCity();
  Generation generation(seed, nobody());
  city.addAvenues(generation);
  city.addWedges(generation);
  city.addRingBlocks(generation);
  city.addCrossBlocks(generation);
  return city;
}

// The street counts of a whole layout, as its constants give them: every
// wedge its inner ring street and its ring streets; every ring block but the
// open one its cross streets between two sides; every cross block its lanes
// between two sides. Checked before a test indexes the lists.
inline ::testing::AssertionResult hasStreetCountsOfItsLayout(const City& city) {
  const LayoutParams& l = city.layout;
  const size_t ringBlocks = static_cast<size_t>(l.avenueCount * l.ringStreetsPerWedge - 1);
  const size_t crossBlocks = ringBlocks * static_cast<size_t>(l.crossStreetsPerRingBlock + 1);
  const struct {
    const char* name;
    size_t actual, expected;
  } lists[] = {
      {"avenues", city.avenues.size(), static_cast<size_t>(l.avenueCount)},
      {"ringStreets", city.ringStreets.size(),
       static_cast<size_t>(l.avenueCount * (l.ringStreetsPerWedge + 1))},
      {"crossStreets", city.crossStreets.size(),
       ringBlocks * static_cast<size_t>(l.crossStreetsPerRingBlock)},
      {"crossSides", city.crossSides.size(), 2 * ringBlocks},
      {"lanes", city.lanes.size(), crossBlocks * static_cast<size_t>(l.lanesPerCrossBlock)},
      {"laneSides", city.laneSides.size(), 2 * crossBlocks},
  };
  for (const auto& list : lists)
    if (list.actual != list.expected)
      return ::testing::AssertionFailure() << "the city has " << list.actual << " " << list.name
                                           << ", its layout gives " << list.expected;
  return ::testing::AssertionSuccess();
}

// Style, colour, geometry and both surfaces, byte for byte.
inline bool sameBuilding(const Building& a, const Building& b) {
  return a.style == b.style && a.baseColour == b.baseColour &&
         std::memcmp(a.bottom, b.bottom, sizeof a.bottom) == 0 &&
         std::memcmp(a.top, b.top, sizeof a.top) == 0 &&
         std::memcmp(a.sideNormal, b.sideNormal, sizeof a.sideNormal) == 0 &&
         std::memcmp(a.sideTexCoord, b.sideTexCoord, sizeof a.sideTexCoord) == 0 &&
         test_support::samePlanes(*a.capTexture, *b.capTexture) &&
         test_support::samePlanes(*a.sideTexture, *b.sideTexture);
}
