#pragma once
// Sets of texels found by colour or height, for comparing painted regions.
#include <cstring>
#include <set>
#include <utility>

#include "rand_draws.h"

namespace testing_support {

using Texel = std::pair<int, int>;
using TexelSet = std::set<Texel>;

template <class Predicate>
TexelSet texelsWhere(const SurfaceTexture& texture, Predicate predicate) {
  TexelSet found;
  for (int y = 0; y < TextureSize; ++y)
    for (int x = 0; x < TextureSize; ++x)
      if (predicate(texture.colourPlane[texelIndex(x, y)], texture.heightPlane[texelIndex(x, y)]))
        found.insert({x, y});
  return found;
}

inline TexelSet texelsWithColour(const SurfaceTexture& texture, PackedColour colour) {
  return texelsWhere(texture, [&](PackedColour c, float) { return c == colour; });
}

inline TexelSet texelsWithHeight(const SurfaceTexture& texture, float height) {
  return texelsWhere(texture, [&](PackedColour, float h) { return h == height; });
}

// Texels x0..x1, y0..y1, both ends included.
inline TexelSet box(int x0, int y0, int x1, int y1) {
  TexelSet texels;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) texels.insert({x, y});
  return texels;
}

inline TexelSet minus(TexelSet a, const TexelSet& b) {
  for (const Texel& t : b) a.erase(t);
  return a;
}

inline TexelSet unite(TexelSet a, const TexelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Byte for byte, all three planes.
inline bool samePlanes(const SurfaceTexture& a, const SurfaceTexture& b) {
  return std::memcmp(a.colourPlane, b.colourPlane, sizeof a.colourPlane) == 0 &&
         std::memcmp(a.heightPlane, b.heightPlane, sizeof a.heightPlane) == 0 &&
         std::memcmp(a.normalPlane, b.normalPlane, sizeof a.normalPlane) == 0;
}

}  // namespace testing_support
