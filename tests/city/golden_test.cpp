// Pins seeds to their cities. Every other "same seed, same city" test
// compares two runs of one build; this one compares against values kept in
// the tree, so a change that moves every city alike still fails here. When a
// city is meant to change, tools/golden/regenerate.sh writes the new values,
// and the commit says why.
#include <gtest/gtest.h>

#include "city_digest.h"

namespace {

TEST(GoldenCities, EachSeedGivesItsRecordedCity) {
  const std::vector<CityDigest> expected = readDigests(GOLDEN_CITIES_FILE);
  ASSERT_FALSE(expected.empty());
  for (const CityDigest& golden : expected) {
    SCOPED_TRACE("seed " + std::to_string(golden.seed));
    const CityDigest actual = digestCity(golden.seed);
    EXPECT_EQ(actual.buildingDigest, golden.buildingDigest);
    EXPECT_EQ(actual.streets, golden.streets);
    EXPECT_EQ(actual.buildings, golden.buildings);
    EXPECT_EQ(actual.draws, golden.draws);
    EXPECT_EQ(actual.progressSteps, golden.progressSteps);
    EXPECT_EQ(actual.progressDigest, golden.progressDigest);
  }
}

}  // namespace
