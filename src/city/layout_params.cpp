#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "city/city.h"

namespace {

// What the generator builds of the counts no user option sets: every group
// of streets at least two, so that a block has a first and a last street.
constexpr CountRange CrossStreetRange{2, 16};
constexpr CountRange LaneRange{2, 16};
constexpr CountRange LotSplitRange{1, 16};
// Beyond this a city takes more memory than any machine here has.
constexpr int64_t MostBuildings = 1000000;
// Radii and jitter a float holds with room for the sums made of them.
constexpr double MostRadius = 1.0e7;

std::string outside(const char* name, int64_t value, CountRange range) {
  return std::string(name) + " " + std::to_string(value) + " is outside " +
         std::to_string(range.least) + " to " + std::to_string(range.most);
}

bool within(int64_t value, CountRange range) {
  return value >= range.least && value <= range.most;
}

int64_t buildingsOf(const LayoutParams& l) {
  return (int64_t{l.avenueCount} * l.ringStreetsPerWedge - 1) * (l.crossStreetsPerRingBlock + 1) *
         (l.lanesPerCrossBlock + 1) * (l.lotSplitsPerLaneBlock + 1);
}

}  // namespace

LayoutParams layoutFor(const LayoutChoice& choice) {
  const LayoutParams base;
  const LayoutChoice defaults;
  LayoutParams layout;
  layout.avenueCount = choice.avenues;
  layout.ringStreetsPerWedge = choice.rings;
  const double widening =
      static_cast<double>(std::max(choice.avenues, defaults.avenues)) / defaults.avenues;
  layout.innerRadius = static_cast<float>(base.innerRadius * widening);
  // Each avenue segment as long as the default's.
  const double segment =
      (static_cast<double>(base.outerRadius) - base.innerRadius) / base.avenueSegments();
  layout.outerRadius =
      static_cast<float>(static_cast<double>(layout.innerRadius) + segment * layout.avenueSegments());
  return layout;
}

std::string layoutFault(const LayoutParams& l) {
  const struct {
    const char* name;
    int32_t value;
    CountRange range;
  } counts[] = {
      {"avenueCount", l.avenueCount, AvenueRange},
      {"ringStreetsPerWedge", l.ringStreetsPerWedge, RingRange},
      {"crossStreetsPerRingBlock", l.crossStreetsPerRingBlock, CrossStreetRange},
      {"lanesPerCrossBlock", l.lanesPerCrossBlock, LaneRange},
      {"lotSplitsPerLaneBlock", l.lotSplitsPerLaneBlock, LotSplitRange},
  };
  for (const auto& count : counts) {
    if (!within(count.value, count.range)) return outside(count.name, count.value, count.range);
  }
  if (buildingsOf(l) > MostBuildings) {
    return std::to_string(buildingsOf(l)) + " buildings, more than " + std::to_string(MostBuildings);
  }
  const bool radiiHold = std::isfinite(l.innerRadius) && std::isfinite(l.outerRadius) &&
                         l.innerRadius > 0.0f && l.innerRadius < l.outerRadius &&
                         l.outerRadius <= MostRadius;
  if (!radiiHold) {
    return "the radii " + std::to_string(l.innerRadius) + " and " + std::to_string(l.outerRadius) +
           " are not 0 < inner < outer <= " + std::to_string(MostRadius);
  }
  if (!std::isfinite(l.jitterBase) || l.jitterBase < 0.0f || l.jitterBase > l.outerRadius) {
    return "jitterBase " + std::to_string(l.jitterBase) + " is outside 0 to the outer radius";
  }
  return "";
}
