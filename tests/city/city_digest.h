#pragma once
// What pins a seed to its city: a SHA-256 over every building's geometry and
// its two surfaces' colour and normal planes in creation order, the counts,
// the draws made and the progress fractions. GL-independent, so it holds on
// any Mesa; it changes only when the city does.
#include <cstdint>
#include <string>
#include <vector>

struct CityDigest {
  uint32_t seed = 0;
  std::string buildingDigest;  // geometry and planes
  uint64_t streets = 0;
  uint64_t buildings = 0;
  uint64_t draws = 0;
  uint64_t progressSteps = 0;
  std::string progressDigest;  // the fractions' float bytes, in order

  bool operator==(const CityDigest& other) const;
};

// Generates the city of `seed` in memory on `workers` threads (one: all on
// the calling thread) and digests it.
CityDigest digestCity(uint32_t seed, unsigned workers = 1);

// One line: "seed digest streets buildings draws steps progress-digest".
std::string formatDigest(const CityDigest& digest);
// Reads the lines of formatDigest; '#' starts a comment line.
std::vector<CityDigest> readDigests(const std::string& path);
