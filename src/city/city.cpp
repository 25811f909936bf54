#include "city/city.h"

#include "city/parallel_generation.h"

City::City(uint32_t seed, GenerationObserver& observer, unsigned workers) : City() {
  generate(seed, observer, workers);
}

City::City(const LayoutParams& layout) : layout(layout) {}

uint64_t City::generate(uint32_t seed, GenerationObserver& observer, unsigned workers) {
  Generation generation(seed, observer);
  const auto layOut = [this](Generation& generation) { generateLayout(generation); };
  if (workers <= 1) {
    layOut(generation);
  } else {
    generateInParallel(generation, layOut, workers);
  }
  return generation.random.pickCount();
}
