#pragma once
// What one city's generation carries through the layout: the random
// sequence every street, lot, building and surface draws from, and whoever
// wants to hear about what was made.
#include <cstdint>

#include "random/random_generator.h"

class Building;

// Told about the city as it is made, in the order it is made. The defaults
// do nothing: a caller that wants the city in memory alone needs none.
class GenerationObserver {
 public:
  virtual ~GenerationObserver() = default;
  // A building and its two surfaces were made: the cap painted first, then
  // the side.
  virtual void buildingMade(Building&) {}
  // After each lane block: the fraction of them done, 0 up to but not
  // including 1.
  virtual void progressReached(float) {}
};

struct Generation {
  Generation(uint32_t seed, GenerationObserver& observer) : random(seed), observer(observer) {}

  RandomGenerator random;
  GenerationObserver& observer;
};
