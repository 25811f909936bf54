#pragma once
// Where the city is seen from: offsets that move the world along its own
// axes and angles that turn the view, 32-bit floats all. The frame hands
// the angles to glRotatef as degrees and turns the eye vector by them as
// radians.
#include <array>
#include <optional>

struct Camera {
  // The view starts looking straight down on the city from 300 above the
  // ground point (-20, -20).
  float angleX = 0.0f;
  float angleY = 0.0f;
  float angleZ = 0.0f;
  float offsetX = 20.0f;
  float offsetY = 20.0f;
  float offsetZ = -300.0f;
  // Change of an offset per pass while its key is held.
  float moveStep = 2.0f;
};

// Sets the offsets and the angles to the values given, each three at once;
// what is not given keeps its value. The tools' --offset and --angles.
inline void placeCamera(Camera& camera, const std::optional<std::array<float, 3>>& offset,
                        const std::optional<std::array<float, 3>>& angles) {
  if (offset) {
    camera.offsetX = (*offset)[0];
    camera.offsetY = (*offset)[1];
    camera.offsetZ = (*offset)[2];
  }
  if (angles) {
    camera.angleX = (*angles)[0];
    camera.angleY = (*angles)[1];
    camera.angleZ = (*angles)[2];
  }
}
