#pragma once
// A city laid out in memory without its surfaces painted: every pick of the
// generation in its order, so the same streets and buildings (footprints,
// heights, styles) as the whole city of the seed, in a fraction of the
// time; the buildings' textures stay null. For tests of what the layout
// alone decides.
#include <cstdint>
#include <map>
#include <memory>

#include "city/city.h"
#include "flight/pilot.h"

namespace test_support {

inline std::unique_ptr<City> laidOutCity(uint32_t seed, const LayoutParams& layout = LayoutParams{}) {
  struct NoPainting : DeferredPainting {
    void buildingLaidOut(Building&, const BuildingSurfaces&) override {}
  };
  static GenerationObserver nobody;
  NoPainting noPainting;
  auto city = std::make_unique<City>(layout);
  Generation generation(seed, nobody);
  generation.deferred = &noPainting;
  city->generateLayout(generation);
  return city;
}

// A laid-out city of the default layout and the pilot's plan over it, made
// once per seed for the whole test program and kept to its end.
struct PilotedCity {
  std::unique_ptr<City> city;
  std::unique_ptr<Pilot> pilot;
};

inline const PilotedCity& pilotedCity(uint32_t seed) {
  static std::map<uint32_t, PilotedCity>* const made = new std::map<uint32_t, PilotedCity>;
  PilotedCity& piloted = (*made)[seed];
  if (!piloted.city) {
    piloted.city = laidOutCity(seed);
    piloted.pilot = std::make_unique<Pilot>(*piloted.city);
  }
  return piloted;
}

}  // namespace test_support
