/*
 * Turns a painted surface into sets of (x, y) pairs, so that whole regions can be compared as
 * single values. texelsWhere scans the colour and height planes side by side, and the searches by
 * colour and by height are predicates handed to it. Regions can also be built with box, unite and
 * minus, which return new sets and leave the caller's alone.
 */
#pragma once
// Surfaces to paint on, and sets of texels found by colour or height, for
// comparing painted regions.
#include <memory>
#include <set>
#include <utility>

#include "support/surfaces.h"
#include "texture/surface_texture.h"

namespace testing_support {

using test_support::samePlanes;

inline std::unique_ptr<SurfaceTexture> blankTexture() { return std::make_unique<SurfaceTexture>(); }

// Every texel the colour, every height 0.
inline std::unique_ptr<SurfaceTexture> filledTexture(PackedColour colour) {
  auto texture = blankTexture();
  texture->fill(colour);
  return texture;
}

inline int texelIndex(int x, int y) { return y * TextureSize + x; }

using Texel = std::pair<int, int>;
using TexelSet = std::set<Texel>;

template <class Predicate>
TexelSet texelsWhere(const SurfaceTexture& texture, Predicate predicate) {
  TexelSet found;
  for (int y = 0; y < TextureSize; ++y)
    for (int x = 0; x < TextureSize; ++x)
      if (predicate(texture.colourPlane()[texelIndex(x, y)],
                    texture.heightPlane()[texelIndex(x, y)]))
        found.insert({x, y});
  return found;
}

inline TexelSet texelsWithColour(const SurfaceTexture& texture, PackedColour colour) {
  return texelsWhere(texture, [&](PackedColour c, float) { return c == colour; });
}

// The comparison is exact, so height must be the very float that was stored.
inline TexelSet texelsWithHeight(const SurfaceTexture& texture, float height) {
  return texelsWhere(texture, [&](PackedColour, float h) { return h == height; });
}

// Texels x0..x1, y0..y1, both ends included.
inline TexelSet box(int x0, int y0, int x1, int y1) {
  // If x1 is below x0 or y1 below y0 the set stays empty; box(2, 3, 4, 3) gives three texels.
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

}  // namespace testing_support
