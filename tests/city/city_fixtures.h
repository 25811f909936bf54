#pragma once
// Cities for the tests, made in memory and kept to the end of the process
// (the scene is never freed, by design).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "city/city.h"
#include "support/kept.h"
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

// The street counts of a whole layout with the built-in constants.
inline void expectStreetCounts(const City& city) {
  EXPECT_EQ(city.avenues.size(), 6u);
  EXPECT_EQ(city.ringStreets.size(), 30u);
  EXPECT_EQ(city.crossStreets.size(), 69u);
  EXPECT_EQ(city.crossSides.size(), 46u);
  EXPECT_EQ(city.lanes.size(), 184u);
  EXPECT_EQ(city.laneSides.size(), 184u);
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
