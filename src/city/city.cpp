#include "city/city.h"

#include "city/parallel_generation.h"

namespace {

constexpr int32_t AvenueSegments = 5;
constexpr int32_t AvenueCount = 6;
constexpr float InnerRadius = 64.0f;
constexpr float OuterRadius = 800.0f;
constexpr float JitterBase = 16.0f;

}  // namespace

City::City(uint32_t seed, GenerationObserver& observer, unsigned workers) {
  setConstants();
  generate(seed, observer, workers);
}

uint64_t City::generate(uint32_t seed, GenerationObserver& observer, unsigned workers) {
  Generation generation(seed, observer);
  const auto layOut = [this](Generation& generation) {
    generateLayout(avenueCount, innerRadius, outerRadius, jitterBase, avenueSegments, generation);
  };
  if (workers <= 1) {
    layOut(generation);
  } else {
    generateInParallel(generation, layOut, workers);
  }
  return generation.random.drawCount();
}

City::City() { setConstants(); }

void City::setConstants() {
  avenueSegments = AvenueSegments;
  avenueCount = AvenueCount;
  // Each level samples one point fewer than the segments of the streets it
  // samples, so it never reaches their last segment.
  for (int32_t level = 0; level < 4; ++level) {
    levelCounts[level] = avenueSegments - 1 - level;
  }
  innerRadius = InnerRadius;
  outerRadius = OuterRadius;
  jitterBase = JitterBase;
}
