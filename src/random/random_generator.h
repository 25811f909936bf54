#pragma once
// The one random sequence a city is made from: glibc's additive generator,
// the one behind srand and rand, held as a value through its reentrant
// interface. Seeded with the same number it yields exactly rand()'s
// sequence, but takes no lock and shares no state with anything else in the
// process: no library, driver or test can move a city's sequence on.
//
// Callers take `next() % n`; one pick per statement, in the order the
// layout, the building and the designs list them, since that order is part
// of what one seed makes.
#include <stdlib.h>

#include <cstdint>

class RandomGenerator {
 public:
  // As srand(seed).
  explicit RandomGenerator(uint32_t seed);
  // A copy carries on from the same point, independently of the original.
  RandomGenerator(const RandomGenerator& other);
  RandomGenerator& operator=(const RandomGenerator& other);

  // As rand(): a value from 0 to RAND_MAX.
  int next();
  // Numbers picked since seeding.
  uint64_t pickCount() const { return picks; }

 private:
  void adoptPointersOf(const RandomGenerator& other);

  // glibc's degree-31 generator: 31 words of state after the type word.
  static constexpr int StateBytes = 128;
  char state[StateBytes];
  random_data data;
  uint64_t picks = 0;
};
