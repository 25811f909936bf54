#pragma once
// Random draws in tests. Whatever draws takes a RandomGenerator, whose
// pickCount() says how many draws an operation made; these find seeds and
// sequences to feed it.
#include <cstdint>
#include <vector>

#include "random/random_generator.h"

namespace test_support {

// A seed whose first draw % modulus is value.
inline uint32_t seedWhoseFirstDrawIs(int value, int modulus) {
  for (uint32_t seed = 1;; ++seed) {
    RandomGenerator random(seed);
    if (random.next() % modulus == value) return seed;
  }
}

// The first n values of a seed's sequence.
inline std::vector<int> drawsOf(uint32_t seed, int n) {
  RandomGenerator random(seed);
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(random.next());
  return values;
}

}  // namespace test_support
