#include "city/city.h"

#include <cstdlib>

namespace {

constexpr int32_t AvenueSegments = 5;
constexpr int32_t AvenueCount = 6;
constexpr float InnerRadius = 64.0f;
constexpr float OuterRadius = 800.0f;
constexpr float JitterBase = 16.0f;
constexpr float CameraMoveStep = 2.0f;
constexpr float CameraStartX = 20.0f;
constexpr float CameraStartY = 20.0f;
constexpr float CameraStartZ = -300.0f;

}  // namespace

City::City(platform::Window* deviceContext, uint32_t seed, KeyTable* keyTable) {
  this->deviceContext = deviceContext;
  srand(seed);
  this->keyTable = keyTable;
  setConstants();
  generateLayout(avenueCount, innerRadius, outerRadius, jitterBase, avenueSegments);
}

City::City(platform::Window* deviceContext, KeyTable* keyTable) {
  this->deviceContext = deviceContext;
  this->keyTable = keyTable;
  setConstants();
}

void City::setConstants() {
  avenueSegments = AvenueSegments;
  avenueCount = AvenueCount;
  // Each level samples one point fewer than the segments of the streets it
  // samples, so it never reaches their last segment.
  for (int32_t level = 0; level < 4; ++level) {
    levelCounts[level] = avenueSegments - 1 - level;
  }
  innerRadius = InnerRadius;
  outerRadius = OuterRadius;
  jitterBase = JitterBase;
  moveStep = CameraMoveStep;
  offsetZ = CameraStartZ;
  offsetX = CameraStartX;
  offsetY = CameraStartY;
}
