#include "camera/camera_pointer.h"

namespace {

// The turn, in degrees, of `pixels` dragged along a side of `side` pixels.
double dragDegrees(int64_t pixels, int32_t side) {
  if (side <= 0) return 0.0;
  return static_cast<double>(pixels) * DragAcrossWindowDegrees / side;
}

}  // namespace

// A drag right or down turns the view so that the scene follows the
// pointer: the opposite way to K and L.
void applyCameraPointer(Camera& camera, PointerInput& pointer, int32_t width, int32_t height) {
  if (pointer.dragX != 0)
    camera.angleY = static_cast<float>(camera.angleY - dragDegrees(pointer.dragX, width));
  if (pointer.dragY != 0)
    camera.angleX = static_cast<float>(camera.angleX - dragDegrees(pointer.dragY, height));
  if (pointer.wheelNotches != 0)
    camera.offsetZ = static_cast<float>(camera.offsetZ + static_cast<double>(pointer.wheelNotches) *
                                                             StepsPerWheelNotch * camera.moveStep);
  pointer = {};
}
