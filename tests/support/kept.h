#pragma once
// The scene is never freed, by design: what a test makes of it (cities,
// buildings, surfaces) stays reachable from here to the end of the process,
// so the leak checker sees no loss.
#include <vector>

namespace test_support {

template <typename Part>
Part& keep(Part* part) {
  static std::vector<Part*>* const kept = new std::vector<Part*>;
  kept->push_back(part);
  return *part;
}

}  // namespace test_support
