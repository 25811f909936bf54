#pragma once
#include <cstdint>

#include "building/geometry.h"
#include "texture/colour.h"

class SurfaceTexture;

// A box on a four-cornered lot, bump-lit through the fragment program.
class Building {
 public:
  // Draws its style and colour, builds its geometry and makes its cap and
  // side textures (which needs a current GL context).
  Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height);

  void buildGeometry(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height);
  void draw(Float3 eye);

  float lightPhase = 0.0f;
  int32_t style = 0;
  PackedColour baseColour = 0;
  SurfaceTexture* sideTexture = nullptr;
  SurfaceTexture* capTexture = nullptr;
  Float3 bottom[4] = {};
  Float3 top[4] = {};
  Float3 sideNormal[4] = {};
  Float3 upNormal = {};
  Float3 downNormal = {};
  Point2 sideTexCoord[4][4] = {};
};
