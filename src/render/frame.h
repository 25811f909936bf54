#pragma once
// One frame of the city: sky, the centre marker and every building, seen
// through the camera. Needs the GL context with the render state set up and
// every building's surfaces uploaded; the caller presents the frame.
#include <cstdint>

#include "camera/camera.h"
#include "city/city.h"
#include "geometry/geometry.h"

// The clear colour behind the city (RGBA).
constexpr float SkyColour[4] = {0.4f, 0.6f, 0.9f, 0.0f};

// Draws the frame; advances every building's light by one step.
void drawFrame(City& city, const Camera& camera);

// The frames before a picture change only its centre marker, and only by
// whether there were any: the marker is drawn with the GL state the last
// frame's last building left, while the light phase that every frame
// advances is sent as the current colour, which the fragment program does
// not read with lighting on. So every count from 1 up gives the picture one
// frame gives, and this is the smallest count that gives `framesBefore`'s.
uint64_t framesThatShow(uint64_t framesBefore);

// Rotates the pair (a, b) in place by angle radians, both results formed in
// double from the values before the call.
void rotatePair(float& a, float& b, float angle);

// The viewing direction for the fragment program, each component mapped
// from [-1, 1] to [0, 1]. The camera angles are taken as radians here, while
// the view transform takes the same values as degrees.
Float3 eyeVector(float angleX, float angleY, float angleZ);
