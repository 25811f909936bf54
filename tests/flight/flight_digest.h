#pragma once
// What pins a seed to its flight: a SHA-256 over the bytes of the pilot's
// cameras, 60 a second for the first ten minutes of the flight over the
// seed's city (laid out, not painted: the flight reads the layout alone).
#include <cstdint>
#include <string>
#include <vector>

struct FlightDigest {
  uint32_t seed = 0;
  std::string cameras;  // SHA-256, hex
};

// The cameras digested: frames 0 to FlightDigestFrames of the flight, at
// FlightDigestRate a second.
constexpr int FlightDigestRate = 60;
constexpr int FlightDigestFrames = 10 * 60 * FlightDigestRate;

FlightDigest digestFlight(uint32_t seed);

// One line: "seed digest".
std::string formatFlightDigest(const FlightDigest& digest);
// Reads the lines of formatFlightDigest; '#' starts a comment line.
std::vector<FlightDigest> readFlightDigests(const std::string& path);
