// Prints the flight digest line of each seed given, for
// tools/golden/regenerate.sh --flights and the builds of tests/cmake.
#include <cstdlib>
#include <iostream>

#include "flight_digest.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const auto seed = static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10));
    std::cout << formatFlightDigest(digestFlight(seed)) << '\n';
  }
  return std::cout.good() ? 0 : 1;
}
