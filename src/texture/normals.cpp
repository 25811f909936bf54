// Normal derivation and the colour flip: memory only, no GL.
#include <algorithm>

#include "texture/surface_texture.h"

namespace {

int texelIndex(int x, int y) { return y * TextureSize + x; }

// Maps a unit component from -1..1 into 0..1 for an unsigned texture.
float encodeComponent(float component) {
  return static_cast<float>(component * 0.5 + 0.5);
}

}  // namespace

void SurfaceTexture::deriveNormals() {
  for (int y = 0; y < TextureSize; ++y) {
    const int below = (y + 1) % TextureSize;
    for (int x = 0; x < TextureSize; ++x) {
      const int right = (x + 1) % TextureSize;
      const double here = planes->height[texelIndex(x, y)];
      const float dx = static_cast<float>(planes->height[texelIndex(right, y)] - here);
      const float dy = static_cast<float>(planes->height[texelIndex(x, below)] - here);
      Float3 v = cross(Float3{1.0f, 0.0f, dx}, Float3{0.0f, 1.0f, dy});
      normalize(v);
      planes->normal[texelIndex(x, y)] =
          Float3{encodeComponent(v.x), encodeComponent(v.y), encodeComponent(v.z)};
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
