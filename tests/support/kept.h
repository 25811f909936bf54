#pragma once
// What a test makes and hands out by reference (cities, buildings,
// surfaces) stays reachable from here to the end of the process, so the
// leak checker sees no loss.
#include <vector>

namespace test_support {

template <typename Part>
Part& keep(Part* part) {
  static std::vector<Part*>* const kept = new std::vector<Part*>;
  kept->push_back(part);
  return *part;
}

}  // namespace test_support
