#include <algorithm>
#include <vector>

#include "city/city.h"
#include "city/lot.h"

namespace {

using PointOrder = bool (*)(Point2, Point2);

// n points on each street, picked A, B, A, B, sample i on segment i; each side
// then sorted on its own, so points pair up by their rank on their street.
struct Samples {
  std::vector<Point2> onA;
  std::vector<Point2> onB;
};

Samples sampleBoth(const Street& a, const Street& b, int32_t n, PointOrder order,
                   RandomGenerator& random) {
  Samples samples;
  for (int32_t i = 0; i < n; ++i) {
    samples.onA.push_back(a.pointOnSegment(i, random));
    samples.onB.push_back(b.pointOnSegment(i, random));
  }
  std::sort(samples.onA.begin(), samples.onA.end(), order);
  std::sort(samples.onB.begin(), samples.onB.end(), order);
  return samples;
}

// The n joining streets, each of `segments` segments.
void joinSamples(const Samples& samples, int32_t n, int32_t segments, float jitter,
                 std::vector<Street>& joins, RandomGenerator& random) {
  for (int32_t j = 0; j < n; ++j) {
    joins.emplace_back(samples.onA[j], samples.onB[j], segments, jitter, random);
  }
}

// The block's two side streets, then its n joining streets.
void subdivideBlock(const Street& a, const Street& b, int32_t n, int32_t segments, float jitter,
                    PointOrder order, std::vector<Street>& sides, std::vector<Street>& joins,
                    RandomGenerator& random) {
  const Samples samples = sampleBoth(a, b, n, order, random);
  sides.emplace_back(a.startPoint(), b.startPoint(), 0, 0.0f, random);
  sides.emplace_back(a.endPoint(), b.endPoint(), 0, 0.0f, random);
  joinSamples(samples, n, segments, jitter, joins, random);
}

}  // namespace

void City::addRingStreets(const Street& a, const Street& b, int32_t n, float jitter,
                          Generation& generation) {
  RandomGenerator& random = generation.random;
  joinSamples(sampleBoth(a, b, n, lessByDistance, random), n, layout.ringStreetSegments(), jitter,
              ringStreets, random);
}

void City::addCrossStreets(const Street& a, const Street& b, int32_t n, float jitter,
                           Generation& generation) {
  subdivideBlock(a, b, n, layout.crossStreetSegments(), jitter, lessByAngle, crossSides,
                 crossStreets, generation.random);
}

void City::addLanes(const Street& a, const Street& b, int32_t n, float jitter,
                    Generation& generation) {
  subdivideBlock(a, b, n, layout.laneSegments(), jitter, lessByDistance, laneSides, lanes,
                 generation.random);
}

// n + 1 lots: back along A to its start, between consecutive splits, and on
// to A's end. Only the first turns the other way round.
void City::addLots(const Street& a, const Street& b, int32_t n, Generation& generation) {
  const Samples samples = sampleBoth(a, b, n, lessByAngle, generation.random);
  const std::vector<Point2>& pa = samples.onA;
  const std::vector<Point2>& pb = samples.onB;
  addBuilding(pa[0], a.startPoint(), b.startPoint(), pb[0], FirstLotWeight, generation);
  for (int32_t j = 0; j + 1 < n; ++j) {
    addBuilding(pa[j], pa[j + 1], pb[j + 1], pb[j], FollowingLotWeight, generation);
  }
  addBuilding(pa[n - 1], a.endPoint(), b.endPoint(), pb[n - 1], FollowingLotWeight, generation);
}
