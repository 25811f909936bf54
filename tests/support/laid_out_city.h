#pragma once
// A city laid out in memory without its surfaces painted: every pick of the
// generation in its order, so the same streets and buildings (footprints,
// heights, styles) as the whole city of the seed, in a fraction of the
// time; the buildings' textures stay null. For tests of what the layout
// alone decides.
#include <cstdint>
#include <memory>

#include "city/city.h"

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

}  // namespace test_support
