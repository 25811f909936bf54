// Normal derivation and the colour flip: memory only, no GL.
#include <algorithm>

#include "texture/surface_texture.h"

namespace {

int texelIndex(int x, int y) { return y * TextureSize + x; }

// Maps a unit component from -1..1 into 0..1 for an unsigned texture.
float encodeComponent(float component) {
  return static_cast<float>(component * 0.5 + 0.5);
}

// The normal of the surface spanned by (1, 0, dx) and (0, 1, dy), their
// cross product (-dx, -dy, 1) written out: the products with 0 and 1 that a
// general cross product makes would change nothing but the sign of a zero,
// which the encoding's + 0.5 drops.
inline Float3 encodedNormal(float dx, float dy) {
  Float3 v{-dx, -dy, 1.0f};
  normalize(v);
  return Float3{encodeComponent(v.x), encodeComponent(v.y), encodeComponent(v.z)};
}

}  // namespace

void SurfaceTexture::deriveNormals() {
  const float* const heights = planes->height;
  Float3* const normals = planes->normal;
  for (int y = 0; y < TextureSize; ++y) {
    const float* const row = heights + texelIndex(0, y);
    const float* const rowBelow = heights + texelIndex(0, (y + 1) % TextureSize);
    for (int x = 0; x < TextureSize; ++x) {
      const int right = (x + 1) % TextureSize;
      const double here = row[x];
      const float dx = static_cast<float>(row[right] - here);
      const float dy = static_cast<float>(rowBelow[x] - here);
      normals[texelIndex(x, y)] = encodedNormal(dx, dy);
    }
  }
}

void SurfaceTexture::flipColourPlane() {
  for (int row = 0; row < TextureSize / 2; ++row) {
    PackedColour* top = planes->colour + texelIndex(0, row);
    PackedColour* bottom = planes->colour + texelIndex(0, TextureSize - 1 - row);
    std::swap_ranges(top, top + TextureSize, bottom);
  }
}
