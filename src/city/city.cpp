/*
 * Makes a city from a seed and a layout: both generating constructors end in generate, which runs
 * the layout pass on the calling thread or hands it to the parallel generation.
 */
#include "city/city.h"

#include <stdexcept>

#include "city/parallel_generation.h"

namespace {

GenerationObserver& observerOf(const CityDesc& desc) {
  static GenerationObserver nobody;
  return desc.observer != nullptr ? *desc.observer : nobody;
}

// Called from the initialiser list, so a bad layout throws before any street is made; the
// constructor taking only LayoutParams does not check.
const LayoutParams& checked(const LayoutParams& layout) {
  const std::string fault = layoutFault(layout);
  if (!fault.empty()) throw std::invalid_argument("city layout: " + fault);
  return layout;
}

}  // namespace

City::City(const CityDesc& desc) : layout(checked(desc.layout)) {
  generate(desc.seed, observerOf(desc), desc.workers != 0 ? desc.workers : availableWorkers());
}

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
