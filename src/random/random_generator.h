#pragma once
// The one random sequence a city is made from: glibc's additive generator,
// the one behind srand and rand, held as a plain value. Seeded with the same
// number it yields exactly rand()'s sequence, but takes no lock and shares no
// state with anything else in the process: no library, driver or test can
// move a city's sequence on.
//
// Callers take `next() % n`; one pick per statement, in the order the
// layout, the building and the designs list them, since that order is part
// of what one seed makes.
#include <cstdint>

class RandomGenerator {
 public:
  // As srand(seed).
  explicit RandomGenerator(uint32_t seed);

  // As rand(): a value from 0 to RAND_MAX. Inline, and no call into glibc:
  // a city picks some six million numbers, and glibc's random_r costs
  // several times the three lines below.
  int next() {
    const uint32_t value = words[front] += words[rear];
    front = front + 1 == Degree ? 0 : front + 1;
    rear = rear + 1 == Degree ? 0 : rear + 1;
    ++picks;
    return static_cast<int>(value >> 1);
  }
  // Numbers picked since seeding.
  uint64_t pickCount() const { return picks; }

 private:
  // glibc's TYPE_3 generator: r[i] = r[i - 31] + r[i - 3] over 31 words of
  // state, the result the sum without its lowest bit. `front` is where the
  // next sum goes, `rear` the word 31 - 3 places behind it.
  static constexpr int Degree = 31;
  uint32_t words[Degree];
  int front = 0;
  int rear = 0;
  uint64_t picks = 0;
};
