#include "random/random_generator.h"

#include <cstring>
#include <new>

RandomGenerator::RandomGenerator(uint32_t seed) {
  std::memset(&data, 0, sizeof data);
  std::memset(state, 0, sizeof state);
  // 128 bytes select the same generator as srand's default state, and
  // initstate_r seeds it exactly as srand does.
  initstate_r(seed, state, sizeof state, &data);
}

RandomGenerator::RandomGenerator(const RandomGenerator& other) { *this = other; }

RandomGenerator& RandomGenerator::operator=(const RandomGenerator& other) {
  if (this == &other) return *this;
  std::memcpy(state, other.state, sizeof state);
  adoptPointersOf(other);
  picks = other.picks;
  return *this;
}

// random_data points into its state buffer: the copy's pointers must point
// into the copy's buffer, at the same places.
void RandomGenerator::adoptPointersOf(const RandomGenerator& other) {
  data = other.data;
  const auto rebase = [&](int32_t* pointer) {
    const char* base = other.state;
    return reinterpret_cast<int32_t*>(state + (reinterpret_cast<const char*>(pointer) - base));
  };
  data.fptr = rebase(other.data.fptr);
  data.rptr = rebase(other.data.rptr);
  data.state = rebase(other.data.state);
  data.end_ptr = rebase(other.data.end_ptr);
}

int RandomGenerator::next() {
  int32_t value = 0;
  random_r(&data, &value);
  ++picks;
  return value;
}
