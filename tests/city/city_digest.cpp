/*
 * Reduces a generated city to a short record that can be compared, printed and read back.
 * digestCity generates the city with a ProgressRecorder listening, then hashes its buildings in
 * list order and adds the counts. formatDigest and readDigests share one field order, so a change
 * to either needs the same change in the other.
 */
#include "city_digest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "building/building.h"
#include "city/city.h"
#include "support/sha256.h"
#include "texture/surface_texture.h"

namespace {

// Everything a frame and the export read of a building, byte for byte as it
// lies in memory (little-endian floats and integers).
void addBuilding(test_support::Sha256& sha, const Building& building) {
  // The order of these calls is part of the digest: moving, adding or dropping one changes the
  // hash of any city with buildings.
  sha.add(building.bottom, sizeof building.bottom);
  sha.add(building.top, sizeof building.top);
  sha.add(building.sideNormal, sizeof building.sideNormal);
  sha.add(&building.upNormal, sizeof building.upNormal);
  sha.add(&building.downNormal, sizeof building.downNormal);
  sha.add(building.sideTexCoord, sizeof building.sideTexCoord);
  sha.add(&building.style, sizeof building.style);
  sha.add(&building.baseColour, sizeof building.baseColour);
  // Cap before side. Both textures must exist, since a building with geometry only holds null
  // pointers here.
  for (const SurfaceTexture* surface : {building.capTexture.get(), building.sideTexture.get()}) {
    sha.add(surface->colourPlane(), sizeof surface->colourPlane());
    sha.add(surface->normalPlane(), sizeof surface->normalPlane());
  }
}

// Hashes the bytes of each fraction as it arrives, so a change in value, even in the last bit, or
// in order shows in the hash.
class ProgressRecorder : public GenerationObserver {
 public:
  void progressReached(float fraction) override {
    sha.add(&fraction, sizeof fraction);
    ++steps;
  }

  test_support::Sha256 sha;
  uint64_t steps = 0;
};

}  // namespace

bool CityDigest::operator==(const CityDigest& other) const {
  // Covers every field of CityDigest; a new field has to be added here too, or a difference in it
  // goes unnoticed.
  return seed == other.seed && buildingDigest == other.buildingDigest &&
         streets == other.streets && buildings == other.buildings && draws == other.draws &&
         progressSteps == other.progressSteps && progressDigest == other.progressDigest;
}

CityDigest digestCity(uint32_t seed, unsigned workers) {
  ProgressRecorder progress;
  City city;
  const uint64_t draws = city.generate(seed, progress, workers);
  test_support::Sha256 sha;
  for (const auto& building : city.buildings) addBuilding(sha, *building);
  CityDigest digest;
  digest.seed = seed;
  digest.buildingDigest = sha.hex();
  // One total over all six street lists, so a street moving from one list to another leaves it
  // unchanged.
  digest.streets = city.avenues.size() + city.ringStreets.size() + city.crossStreets.size() +
                   city.lanes.size() + city.crossSides.size() + city.laneSides.size();
  digest.buildings = city.buildings.size();
  digest.draws = draws;
  digest.progressSteps = progress.steps;
  digest.progressDigest = progress.sha.hex();
  return digest;
}

std::string formatDigest(const CityDigest& digest) {
  std::ostringstream line;
  // Single spaces separate the fields, which works because hex digests contain none.
  line << digest.seed << ' ' << digest.buildingDigest << ' ' << digest.streets << ' '
       << digest.buildings << ' ' << digest.draws << ' ' << digest.progressSteps << ' '
       << digest.progressDigest;
  return line.str();
}

std::vector<CityDigest> readDigests(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<CityDigest> digests;
  for (std::string line; std::getline(file, line);) {
    // Only a '#' in the first column marks a comment; an indented one is parsed as data and
    // throws.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CityDigest digest;
    fields >> digest.seed >> digest.buildingDigest >> digest.streets >> digest.buildings >>
        digest.draws >> digest.progressSteps >> digest.progressDigest;
    // Set to fail by a missing or non-numeric field; anything after the seventh field is ignored.
    if (!fields) throw std::runtime_error("malformed line in " + path + ": " + line);
    digests.push_back(digest);
  }
  return digests;
}
