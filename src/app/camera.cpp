#include <cstdint>

#include "city/city.h"

namespace {

// Radians (to the eye vector) or degrees (to the view) per pass per key.
constexpr double AngleStep = 0.2;

enum class StepKind { Move, Turn };

struct CameraKey {
  uint8_t virtualKey;
  float City::*field;
  StepKind kind;
  double sign;
};

// Tested in this order, each on its own: both keys of a pair may act in one
// pass and cancel out.
constexpr CameraKey CameraKeys[] = {
    {'W', &City::offsetY, StepKind::Move, -1.0}, {'S', &City::offsetY, StepKind::Move, +1.0},
    {'A', &City::offsetX, StepKind::Move, +1.0}, {'D', &City::offsetX, StepKind::Move, -1.0},
    {'R', &City::offsetZ, StepKind::Move, -1.0}, {'F', &City::offsetZ, StepKind::Move, +1.0},
    {'I', &City::angleY, StepKind::Turn, -1.0},  {'K', &City::angleY, StepKind::Turn, +1.0},
    {'J', &City::angleX, StepKind::Turn, -1.0},  {'L', &City::angleX, StepKind::Turn, +1.0},
    {'U', &City::angleZ, StepKind::Turn, -1.0},  {'O', &City::angleZ, StepKind::Turn, +1.0},
};

}  // namespace

void City::applyCameraKeys() {
  for (const CameraKey& key : CameraKeys) {
    if (!keyTable->isHeld(key.virtualKey)) continue;
    const double step = key.kind == StepKind::Move ? static_cast<double>(moveStep) : AngleStep;
    float& field = this->*key.field;
    field = static_cast<float>(field + key.sign * step);
  }
}
