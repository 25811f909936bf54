#pragma once
#include <cstdint>

#include "geometry/geometry.h"
#include "random/random_generator.h"
#include "texture/colour.h"
#include "texture/surface_recipe.h"

class SurfaceTexture;

// The two surfaces of a building walked but not painted, in painting order.
struct BuildingSurfaces {
  SurfaceRecipe cap;
  SurfaceRecipe side;
};

// Buildings taller than this are always style 3 and draw no number for it.
constexpr float TallBuildingHeight = 90.0f;

// Style 1, 2 or 3 for a building of the given height. One draw unless the
// building is taller than TallBuildingHeight.
int32_t drawStyle(float height, RandomGenerator& random);
// The palette family a style paints with. Style 3 draws once for Green or
// Blue; styles 1 and 2 draw nothing.
PaletteKind drawPaletteKind(int32_t style, RandomGenerator& random);

// A box on a four-cornered lot, bump-lit through the fragment program.
class Building {
 public:
  // No style, colour or texture: a box for buildGeometry alone.
  Building() = default;
  // Draws its style and colour, builds its geometry and paints its cap and
  // then its side texture, in memory. Their upload and binding, and the
  // building's draw, are render/'s.
  Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height, RandomGenerator& random);
  // The same draws and geometry, but the textures are not painted: their
  // recipes go to `surfaces`, and both texture pointers stay null until the
  // caller sets them from the recipes (paintRecipe).
  Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height, RandomGenerator& random,
           BuildingSurfaces& surfaces);

  void buildGeometry(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height);
  // Vertex j (0..3) of side k as drawn: from corner k + 1 at the bottom to
  // corner k, then up and back, matching sideTexCoord[k][j].
  const Float3& sideVertex(int k, int j) const;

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

 private:
  void drawStyleAndColour(float height, RandomGenerator& random);
};
