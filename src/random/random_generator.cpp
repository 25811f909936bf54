#include "random/random_generator.h"

#include <stdlib.h>

#include <cstring>

namespace {

// 128 bytes select the same generator as srand's default state.
constexpr int StateBytes = 128;

}  // namespace

// Seeded by glibc itself, exactly as srand seeds it (the state words and
// the 310 numbers it discards); from there on the words are ours.
RandomGenerator::RandomGenerator(uint32_t seed) {
  char state[StateBytes] = {};
  random_data data;
  std::memset(&data, 0, sizeof data);
  initstate_r(seed, state, sizeof state, &data);
  std::memcpy(words, data.state, sizeof words);
  front = static_cast<int>(data.fptr - data.state);
  rear = static_cast<int>(data.rptr - data.state);
}
