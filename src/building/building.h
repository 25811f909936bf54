#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/geometry.h"
#include "random/random_generator.h"
#include "texture/colour.h"
#include "texture/surface_recipe.h"
#include "texture/surface_texture.h"

// The two surfaces of a building laid out but not painted, in painting order.
struct BuildingSurfaces {
  SurfaceRecipe cap;
  SurfaceRecipe side;
};

// Buildings taller than this are always style 3 and pick no number for it.
constexpr float TallBuildingHeight = 90.0f;

// Style 1, 2 or 3 for a building of the given height. One pick unless the
// building is taller than TallBuildingHeight.
int32_t pickStyle(float height, RandomGenerator& random);
// The palette family a style paints with. Style 3 picks once for Green or
// Blue; styles 1 and 2 pick nothing.
PaletteKind pickPaletteKind(int32_t style, RandomGenerator& random);

// A box on a four-cornered lot, bump-lit through the fragment program.
class Building {
 public:
  // No style, colour or texture: a box for buildGeometry alone.
  Building() = default;
  // Picks its style and colour, builds its geometry and paints its cap and
  // then its side texture, in memory. Their upload and binding, and the
  // building's draw, are render/'s.
  Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height, RandomGenerator& random);
  // The same picks and geometry, but the textures are not painted: their
  // recipes go to `surfaces`, and both textures stay null until the caller
  // sets them from the recipes (paintRecipe).
  Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height, RandomGenerator& random,
           BuildingSurfaces& surfaces);

  void buildGeometry(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height);
  // Vertex j (0..3) of side k as drawn: from corner k + 1 at the bottom to
  // corner k, then up and back, matching sideTexCoord[k][j].
  const Float3& sideVertex(int k, int j) const;

  int32_t style = 0;
  PackedColour baseColour = 0;
  std::unique_ptr<SurfaceTexture> sideTexture;
  std::unique_ptr<SurfaceTexture> capTexture;
  Float3 bottom[4] = {};
  Float3 top[4] = {};
  Float3 sideNormal[4] = {};
  Float3 upNormal = {};
  Float3 downNormal = {};
  Point2 sideTexCoord[4][4] = {};

 private:
  void pickStyleAndColour(float height, RandomGenerator& random);
};

// A city's buildings, each kept where it was made while more are added.
using Buildings = std::vector<std::unique_ptr<Building>>;
