#pragma once
// Counting rand() draws: after srand(seed) and some work, the next value
// tells how many draws the work made.
#include <cstdlib>

// Draws made since srand(seed); consumes one more. -1 if over the limit.
inline int drawsSinceSeed(unsigned seed, int limit = 100000) {
  const int next = rand();
  srand(seed);
  for (int k = 0; k <= limit; ++k) {
    if (rand() == next) return k;
  }
  return -1;
}

// A seed whose first rand() % modulus is value.
inline unsigned seedWhoseFirstDrawIs(int value, int modulus) {
  for (unsigned seed = 1;; ++seed) {
    srand(seed);
    if (rand() % modulus == value) return seed;
  }
}
