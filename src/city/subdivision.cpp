#include <algorithm>
#include <vector>

#include "city/city.h"
#include "city/lot.h"

namespace {

using PointOrder = bool (*)(Point2, Point2);

// n points on each street, drawn A, B, A, B, sample i on segment i; each side
// then sorted on its own, so points pair up by their rank on their street.
struct Samples {
  std::vector<Point2> onA;
  std::vector<Point2> onB;
};

Samples sampleBoth(const Street& a, const Street& b, int32_t n, PointOrder order) {
  Samples samples;
  for (int32_t i = 0; i < n; ++i) {
    samples.onA.push_back(a.pointOnSegment(i));
    samples.onB.push_back(b.pointOnSegment(i));
  }
  std::sort(samples.onA.begin(), samples.onA.end(), order);
  std::sort(samples.onB.begin(), samples.onB.end(), order);
  return samples;
}

void joinSamples(const Samples& samples, int32_t n, float jitter, std::vector<Street*>& joins) {
  for (int32_t j = 0; j < n; ++j) {
    joins.push_back(new Street(samples.onA[j], samples.onB[j], n, jitter));
  }
}

// The block's two side streets, then its n joining streets.
void subdivideBlock(const Street& a, const Street& b, int32_t n, float jitter, PointOrder order,
                    std::vector<Street*>& sides, std::vector<Street*>& joins) {
  const Samples samples = sampleBoth(a, b, n, order);
  sides.push_back(new Street(a.startPoint(), b.startPoint(), 0, 0.0f));
  sides.push_back(new Street(a.endPoint(), b.endPoint(), 0, 0.0f));
  joinSamples(samples, n, jitter, joins);
}

}  // namespace

void City::addRingStreets(Street* a, Street* b, int32_t n, float jitter) {
  joinSamples(sampleBoth(*a, *b, n, lessByDistance), n, jitter, ringStreets);
}

void City::addCrossStreets(Street* a, Street* b, int32_t n, float jitter) {
  subdivideBlock(*a, *b, n, jitter, lessByAngle, crossSides, crossStreets);
}

void City::addLanes(Street* a, Street* b, int32_t n, float jitter) {
  subdivideBlock(*a, *b, n, jitter, lessByDistance, laneSides, lanes);
}

// n + 1 lots: back along A to its start, between consecutive splits, and on
// to A's end. Only the first turns the other way round.
void City::addLots(Street* a, Street* b, int32_t n) {
  const Samples samples = sampleBoth(*a, *b, n, lessByAngle);
  const std::vector<Point2>& pa = samples.onA;
  const std::vector<Point2>& pb = samples.onB;
  addBuilding(pa[0], a->startPoint(), b->startPoint(), pb[0], FirstLotWeight);
  for (int32_t j = 0; j + 1 < n; ++j) {
    addBuilding(pa[j], pa[j + 1], pb[j + 1], pb[j], FollowingLotWeight);
  }
  addBuilding(pa[n - 1], a->endPoint(), b->endPoint(), pb[n - 1], FollowingLotWeight);
}
