#pragma once
// What one city's generation carries through the layout: the random
// sequence every street, lot, building and surface picks from, and whoever
// wants to hear about what was made.
#include <cstdint>

#include "random/random_generator.h"

class Building;
struct BuildingSurfaces;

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

// Takes the buildings of a layout pass: a generation that makes every pick
// in order but paints no surface, handing each building's two surfaces on
// as recipes to be painted elsewhere.
class DeferredPainting {
 public:
  virtual ~DeferredPainting() = default;
  // In place of buildingMade: the building stands, its textures are still
  // null.
  virtual void buildingLaidOut(Building& building, const BuildingSurfaces& surfaces) = 0;
};

struct Generation {
  Generation(uint32_t seed, GenerationObserver& observer) : random(seed), observer(observer) {}
  // Carries on from where `random` stands.
  Generation(const RandomGenerator& random, GenerationObserver& observer)
      : random(random), observer(observer) {}

  RandomGenerator random;
  GenerationObserver& observer;
  // Set: the generation paints nothing, and this takes its buildings.
  DeferredPainting* deferred = nullptr;
};
