#pragma once
// The line a program prints to say its city, "seed N" and the layout
// options after it (" --avenues 12 --rings 19"), read back.
#include <cstdint>
#include <sstream>
#include <string>

namespace test_support {

struct SeedLine {
  bool found = false;  // the output starts with "seed N"
  uint32_t seed = 0;
  std::string rest;  // what follows N on its line
};

inline SeedLine seedLineOf(const std::string& output) {
  std::istringstream printed(output);
  std::string word;
  SeedLine line;
  line.found = printed >> word >> line.seed && word == "seed";
  std::getline(printed, line.rest);
  return line;
}

}  // namespace test_support
