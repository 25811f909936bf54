/*
 * Turns a seed's flight into a digest, and digests into lines of text and back.
 */
#include "flight_digest.h"

#include <fstream>
#include <sstream>

#include "flight/pilot.h"
#include "support/laid_out_city.h"
#include "support/sha256.h"

FlightDigest digestFlight(uint32_t seed) {
  // The city lasts only for this statement, so the pilot must not need it afterwards.
  const Pilot pilot(*test_support::laidOutCity(seed));
  test_support::Sha256 sha;
  // Both ends count: 36001 cameras, from 0 to 600 seconds.
  for (int frame = 0; frame <= FlightDigestFrames; ++frame) {
    const Camera camera = pilot.cameraAt(static_cast<double>(frame) / FlightDigestRate);
    // Hashes exactly these six floats, bit for bit, so the smallest difference shows.
    const float fields[] = {camera.offsetX, camera.offsetY, camera.offsetZ,
                            camera.angleX,  camera.angleY,  camera.angleZ};
    sha.add(fields, sizeof fields);
  }
  return {seed, sha.hex()};
}

std::string formatFlightDigest(const FlightDigest& digest) {
  return std::to_string(digest.seed) + " " + digest.cameras;
}

std::vector<FlightDigest> readFlightDigests(const std::string& path) {
  std::ifstream file(path);
  std::vector<FlightDigest> digests;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FlightDigest digest;
    fields >> digest.seed >> digest.cameras;
    digests.push_back(digest);
  }
  return digests;
}
