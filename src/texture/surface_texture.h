#pragma once
#include <cstdint>

#include "app/gl_api.h"
#include "building/geometry.h"
#include "texture/colour.h"

constexpr int TextureSize = 64;
constexpr int TexelCount = TextureSize * TextureSize;

enum class SurfaceKind : int { Side = 1, Cap = 3 };

// One procedurally painted 64 x 64 surface: colour, height and normal planes
// (texel (x, y) at element y * 64 + x, row 0 first) and the two GL textures
// they are uploaded to.
class SurfaceTexture {
 public:
  // paint -> derive normals -> flip colour plane -> upload -> bind.
  // Needs a current GL context with the extension entry points loaded.
  SurfaceTexture(SurfaceKind kind, int style, PackedColour baseColour);

  GLuint colourTexture = 0;
  GLuint normalTexture = 0;
  PackedColour colourPlane[TexelCount];
  Float3 normalPlane[TexelCount];
  float heightPlane[TexelCount];
};
