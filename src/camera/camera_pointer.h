#pragma once
// The mouse's part of the flight. A drag with the left button turns the view
// as if the scene were held by the pointer: across the window, a horizontal
// drag turns it half a turn about the axis of I/K, a vertical drag half a
// turn about the axis of J/L. A wheel notch moves the scene along the axis
// of R/F by ten of the camera's steps, up bringing it nearer. Counted in
// pixels and notches, so the same drag turns the view alike whatever the
// frame rate; the keys add to it.
#include <cstdint>

#include "camera/camera.h"

// What the pointer did since the camera last took it. Written only by the
// window procedure, taken by the camera.
struct PointerInput {
  int64_t dragX = 0;         // pixels dragged with the left button, right positive
  int64_t dragY = 0;         // pixels dragged with the left button, down positive
  int64_t wheelNotches = 0;  // notches, up (away from the user) positive

  bool any() const { return dragX != 0 || dragY != 0 || wheelNotches != 0; }
};

// Degrees the view turns for a drag across the whole window.
constexpr double DragAcrossWindowDegrees = 180.0;
// Camera steps a wheel notch moves the scene by.
constexpr double StepsPerWheelNotch = 10.0;

// Turns and moves the camera by what the pointer did, then clears it. The
// drag is in pixels of a client area of `width` x `height`; about an axis
// whose side is 0 pixels (a window shrunk to nothing) it turns nothing.
void applyCameraPointer(Camera& camera, PointerInput& pointer, int32_t width, int32_t height);
