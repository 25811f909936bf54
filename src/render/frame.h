#pragma once
// What every renderer's frame shares: the sky, the view set up from the
// camera and the centre marker, then, after its buildings, the matrices
// restored. Needs the GL context with the render state set up; the caller
// presents the frame.
#include <cstdint>

#include "camera/camera.h"
#include "geometry/geometry.h"

// The clear colour behind the city (RGBA).
constexpr float SkyColour[4] = {0.4f, 0.6f, 0.9f, 0.0f};

// The sky colour, the t-flip on the active texture unit's matrix (unit 1
// once any surface is bound), the square frustum and the camera's view
// pushed, the clear, and the point size and line width.
void beginFrame(const Camera& camera);
// The 5-pixel marker at `centre` on the ground, lit with whatever the frame
// before left current (textures, normal, texture coordinates).
void drawCentrePoint(Point2 centre);
// Pops the projection and the modelview matrices; the modelview is the
// matrix mode afterwards.
void endFrame();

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
