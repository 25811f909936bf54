#pragma once
// Comparing painted surfaces: byte for byte, all three planes.
#include <cstring>

#include "texture/surface_texture.h"

namespace test_support {

inline bool samePlanes(const SurfaceTexture& a, const SurfaceTexture& b) {
  return std::memcmp(a.colourPlane(), b.colourPlane(), sizeof a.colourPlane()) == 0 &&
         std::memcmp(a.heightPlane(), b.heightPlane(), sizeof a.heightPlane()) == 0 &&
         std::memcmp(a.normalPlane(), b.normalPlane(), sizeof a.normalPlane()) == 0;
}

}  // namespace test_support
