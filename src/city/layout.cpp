#include <cmath>
#include <cstddef>
#include <vector>

#include "city/city.h"

namespace {

constexpr double FullTurn = 2.0 * 3.141592653589793;

// Side streets and inner ring streets have no interior points to displace.
constexpr float NoJitter = 0.0f;

float jitterShare(float jitterBase, int divisor) {
  return static_cast<float>(static_cast<double>(jitterBase) / divisor);
}

Street newAvenue(double angle, const LayoutParams& layout, RandomGenerator& random) {
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  const Point2 start = {static_cast<float>(static_cast<double>(c) * layout.innerRadius),
                        static_cast<float>(static_cast<double>(s) * layout.innerRadius)};
  const Point2 end = {static_cast<float>(static_cast<double>(c) * layout.outerRadius),
                      static_cast<float>(static_cast<double>(s) * layout.outerRadius)};
  return Street(start, end, layout.avenueSegments(), layout.jitterBase, random);
}

Street innerRingStreet(const Street& from, const Street& to, RandomGenerator& random) {
  return Street(from.startPoint(), to.startPoint(), 0, NoJitter, random);
}

// The streets come in groups, one per block of the level above, bounded by
// that block's start and end sides (two entries of sides, in order). Fills
// the blocks that street i opens: for the first of a group, the block from
// the start side and the one to the next street; for the last, the block to
// the end side; otherwise the one to the next street. side counts the sides
// used so far and moves on twice per group.
template <typename Fill>
void fillBlocksAt(std::size_t i, const std::vector<Street>& streets,
                  const std::vector<Street>& sides, std::size_t group, std::size_t& side,
                  Fill fill) {
  const std::size_t r = i % group;
  if (r == 0) {
    if (side < sides.size()) fill(sides[side], streets[i], true);
    ++side;
    fill(streets[i], streets[i + 1], false);
  } else if (r == group - 1) {
    if (side < sides.size()) fill(streets[i], sides[side], true);
    ++side;
  } else {
    fill(streets[i], streets[i + 1], false);
  }
}

}  // namespace

double LayoutParams::firstAvenueAngle() const {
  return avenueCount % 2 == 0 ? 0.0 : FullTurn / avenueCount / 2;
}

void City::generateLayout(Generation& generation) {
  centrePoint = {0.0f, 0.0f};
  addAvenues(generation);
  addWedges(generation);
  addRingBlocks(generation);
  addCrossBlocks(generation);
  addLaneBlocks(generation);
}

void City::addAvenues(Generation& generation) {
  for (int32_t i = 0; i < layout.avenueCount; ++i) {
    const double angle = (FullTurn / layout.avenueCount) * i + layout.firstAvenueAngle();
    avenues.push_back(newAvenue(angle, layout, generation.random));
  }
}

void City::addWedges(Generation& generation) {
  const int32_t rings = layout.ringStreetsPerWedge;
  // Wedges between neighbouring avenues; the closing one, from the last
  // avenue back to the first, takes half their jitter.
  for (std::size_t i = 0; i + 1 < avenues.size(); ++i) {
    ringStreets.push_back(innerRingStreet(avenues[i], avenues[i + 1], generation.random));
    addRingStreets(avenues[i], avenues[i + 1], rings, jitterShare(layout.jitterBase, 2),
                   generation);
  }
  ringStreets.push_back(innerRingStreet(avenues.back(), avenues.front(), generation.random));
  addRingStreets(avenues.back(), avenues.front(), rings, jitterShare(layout.jitterBase, 4),
                 generation);
}

void City::addRingBlocks(Generation& generation) {
  // Ring blocks: consecutive ring streets of one wedge. The innermost block
  // of one wedge stays open ground.
  const std::size_t wedgeGroup = static_cast<std::size_t>(layout.ringStreetsPerWedge) + 1;
  const std::size_t openWedge = static_cast<std::size_t>(layout.openWedge());
  for (std::size_t i = 0; i + 1 < ringStreets.size(); ++i) {
    const std::size_t wedge = (i + 1) / wedgeGroup;
    const std::size_t ring = (i + 1) % wedgeGroup;
    if (ring == 0) continue;
    if (wedge == openWedge && ring == 1) continue;
    addCrossStreets(ringStreets[i], ringStreets[i + 1], layout.crossStreetsPerRingBlock,
                    jitterShare(layout.jitterBase, 4), generation);
  }
}

void City::addCrossBlocks(Generation& generation) {
  // Cross blocks. Those next to a side street take the smaller jitter.
  const std::size_t crossGroup = static_cast<std::size_t>(layout.crossStreetsPerRingBlock);
  std::size_t crossSide = 0;
  for (std::size_t i = 0; i < crossStreets.size(); ++i) {
    fillBlocksAt(i, crossStreets, crossSides, crossGroup, crossSide,
                 [&](const Street& a, const Street& b, bool besideSide) {
                   addLanes(a, b, layout.lanesPerCrossBlock,
                            jitterShare(layout.jitterBase, besideSide ? 8 : 4), generation);
                 });
  }
}

void City::addLaneBlocks(Generation& generation) {
  // Lane blocks, the same way, cut into lots; a progress screen after each.
  const std::size_t laneGroup = static_cast<std::size_t>(layout.lanesPerCrossBlock);
  std::size_t laneSide = 0;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    fillBlocksAt(i, lanes, laneSides, laneGroup, laneSide,
                 [&](const Street& a, const Street& b, bool) {
                   addLots(a, b, layout.lotSplitsPerLaneBlock, generation);
                 });
    generation.observer.progressReached(static_cast<float>(static_cast<double>(i) / lanes.size()));
  }
}
