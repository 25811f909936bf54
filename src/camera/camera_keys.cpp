#include "camera/camera_keys.h"

#include <cstdint>

namespace {

// Radians (to the eye vector) or degrees (to the view) per pass per key.
constexpr double AngleStep = 0.2;

enum class StepKind { Move, Turn };

struct CameraKey {
  uint8_t virtualKey;
  float Camera::*field;
  StepKind kind;
  double sign;
};

// Tested in this order, each on its own: both keys of a pair may act in one
// pass and cancel out.
constexpr CameraKey CameraKeys[] = {
    {'W', &Camera::offsetY, StepKind::Move, -1.0}, {'S', &Camera::offsetY, StepKind::Move, +1.0},
    {'A', &Camera::offsetX, StepKind::Move, +1.0}, {'D', &Camera::offsetX, StepKind::Move, -1.0},
    {'R', &Camera::offsetZ, StepKind::Move, -1.0}, {'F', &Camera::offsetZ, StepKind::Move, +1.0},
    {'I', &Camera::angleY, StepKind::Turn, -1.0},  {'K', &Camera::angleY, StepKind::Turn, +1.0},
    {'J', &Camera::angleX, StepKind::Turn, -1.0},  {'L', &Camera::angleX, StepKind::Turn, +1.0},
    {'U', &Camera::angleZ, StepKind::Turn, -1.0},  {'O', &Camera::angleZ, StepKind::Turn, +1.0},
};

}  // namespace

const char CameraKeyLetters[] = "WSADRFIKJLUO";

void applyCameraKeys(Camera& camera, const KeyTable& keys) {
  for (const CameraKey& key : CameraKeys) {
    if (!keys.isHeld(key.virtualKey)) continue;
    const double step =
        key.kind == StepKind::Move ? static_cast<double>(camera.moveStep) : AngleStep;
    float& field = camera.*key.field;
    field = static_cast<float>(field + key.sign * step);
  }
}
