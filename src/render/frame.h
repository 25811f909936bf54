#pragma once
#include "building/geometry.h"

// Rotates the pair (a, b) in place by angle radians, both results formed in
// double from the values before the call.
void rotatePair(float& a, float& b, float angle);

// The viewing direction for the fragment program, each component mapped
// from [-1, 1] to [0, 1]. The camera angles are taken as radians here, while
// the view transform takes the same values as degrees.
Float3 eyeVector(float angleX, float angleY, float angleZ);
