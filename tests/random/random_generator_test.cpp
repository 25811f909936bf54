// The generator against glibc's srand/rand, the sequence every city has
// always been made from. This is the one test that calls rand(): to compare.
#include "random/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Far past the draws one city makes (about 6 million), per seed.
constexpr int DrawsCompared = 4'000'000;

// The edges of the seed's range, seeds the tests and tools use, and a few
// picked at random.
const uint32_t Seeds[] = {0u,          1u,          25u,         2026u,      0xFFFFFFFFu,
                          1766400000u, 2654435769u, 314159265u,  48271u,     0x80000000u};

std::vector<int> firstDraws(RandomGenerator& random, int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(random.next());
  return values;
}

TEST(RandomGenerator, GivesRandsSequenceForEverySeed) {
  for (uint32_t seed : Seeds) {
    RandomGenerator random(seed);
    srand(seed);
    int mismatches = 0;
    int firstMismatch = -1;
    for (int i = 0; i < DrawsCompared; ++i) {
      if (random.next() != rand()) {
        if (firstMismatch < 0) firstMismatch = i;
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << "seed " << seed << ", first at draw " << firstMismatch;
  }
}

// The generator shares no state with rand(), nor one generator with another.
TEST(RandomGenerator, NeitherMovesNorIsMovedByRandOrAnotherGenerator) {
  srand(25);
  const int randFirst = rand();
  srand(25);
  RandomGenerator random(25);
  RandomGenerator other(25);
  for (int i = 0; i < 1000; ++i) other.next();
  const int generatorFirst = random.next();
  EXPECT_EQ(rand(), randFirst);
  EXPECT_EQ(generatorFirst, randFirst);
  for (int i = 0; i < 1000; ++i) rand();
  RandomGenerator reference(25);
  reference.next();
  EXPECT_EQ(random.next(), reference.next());
}

// Copied after some draws, by construction or by assignment: both carry on
// with the same values, and drawing from one leaves the other where it was.
TEST(RandomGenerator, ACopyContinuesTheSequenceIndependently) {
  for (uint32_t seed : {1u, 2026u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    RandomGenerator original(seed);
    for (int i = 0; i < 12345; ++i) original.next();
    RandomGenerator reference(seed);
    for (int i = 0; i < 12345; ++i) reference.next();
    const std::vector<int> expected = firstDraws(reference, 500);

    RandomGenerator constructed(original);
    RandomGenerator assigned(7);
    assigned.next();
    assigned = original;
    EXPECT_EQ(firstDraws(constructed, 500), expected);
    EXPECT_EQ(firstDraws(assigned, 500), expected);
    // The copies' draws moved nothing in the original.
    EXPECT_EQ(firstDraws(original, 500), expected);
  }
}

// A copy's state is its own: the original may go on or go away.
TEST(RandomGenerator, ACopyOutlivesItsOriginal) {
  auto original = std::make_unique<RandomGenerator>(99);
  for (int i = 0; i < 40; ++i) original->next();
  RandomGenerator copy(*original);
  RandomGenerator assigned(1);
  assigned = *original;
  for (int i = 0; i < 1000; ++i) original->next();
  original.reset();

  RandomGenerator reference(99);
  for (int i = 0; i < 40; ++i) reference.next();
  const std::vector<int> expected = firstDraws(reference, 1000);
  EXPECT_EQ(firstDraws(copy, 1000), expected);
  EXPECT_EQ(firstDraws(assigned, 1000), expected);
}

TEST(RandomGenerator, SelfAssignmentKeepsThePlace) {
  RandomGenerator random(3);
  for (int i = 0; i < 10; ++i) random.next();
  RandomGenerator reference(random);
  RandomGenerator& alias = random;
  random = alias;
  EXPECT_EQ(random.pickCount(), 10u);
  EXPECT_EQ(firstDraws(random, 100), firstDraws(reference, 100));
}

TEST(RandomGenerator, DrawCountCountsEveryNextAndTravelsWithACopy) {
  RandomGenerator random(2026);
  EXPECT_EQ(random.pickCount(), 0u);
  for (uint64_t i = 1; i <= 100000; ++i) {
    random.next();
    ASSERT_EQ(random.pickCount(), i);
  }
  RandomGenerator copy(random);
  EXPECT_EQ(copy.pickCount(), 100000u);
  copy.next();
  EXPECT_EQ(copy.pickCount(), 100001u);
  EXPECT_EQ(random.pickCount(), 100000u);
  RandomGenerator assigned(1);
  assigned = copy;
  EXPECT_EQ(assigned.pickCount(), 100001u);
  EXPECT_EQ(RandomGenerator(2026).pickCount(), 0u);
}

}  // namespace
