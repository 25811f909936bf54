#include "city/lot.h"

#include <algorithm>
#include <memory>

#include "city/city.h"

namespace {

constexpr double GroundHeight = 64.0;
constexpr double DistanceScale = 8.0;
constexpr int UnchangedWeightPick = 256;
// A lot centred on (or within a unit of) the origin is measured as if one
// unit away, so its height stays finite. The layout never puts one closer
// than about 55, so no generated city is affected.
constexpr double NearestLotDistance = 1.0;

}  // namespace

Point2 shrinkTowardCentre(Point2 corner, Point2 centre) {
  return {static_cast<float>((static_cast<double>(corner.x) - centre.x) * LotShrinkFactor +
                             centre.x),
          static_cast<float>((static_cast<double>(corner.y) - centre.y) * LotShrinkFactor +
                             centre.y)};
}

float lotHeight(Point2 centre, int32_t pick, float lotWeight) {
  const double weight = lotWeight;
  const double t = weight + weight * (pick - UnchangedWeightPick) / LotHeightSteps;
  const double distance = std::max(length(centre), NearestLotDistance);
  return static_cast<float>(t / (DistanceScale * distance) + GroundHeight);
}

void City::addBuilding(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float lotWeight,
                       Generation& generation) {
  const Point2 centre = quadCentroid(c0, c1, c2, c3);
  const Point2 q0 = shrinkTowardCentre(c0, centre);
  const Point2 q1 = shrinkTowardCentre(c1, centre);
  const Point2 q2 = shrinkTowardCentre(c2, centre);
  const Point2 q3 = shrinkTowardCentre(c3, centre);
  const int32_t pick = generation.random.next() % LotHeightSteps;
  const float height = lotHeight(centre, pick, lotWeight);
  if (generation.deferred) {
    BuildingSurfaces surfaces;
    buildings.push_back(
        std::make_unique<Building>(q0, q1, q2, q3, height, generation.random, surfaces));
    generation.deferred->buildingLaidOut(*buildings.back(), surfaces);
    return;
  }
  buildings.push_back(std::make_unique<Building>(q0, q1, q2, q3, height, generation.random));
  generation.observer.buildingMade(*buildings.back());
}
