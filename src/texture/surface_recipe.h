#pragma once
// A surface to be painted later, on any thread. Its picks depend on the
// picks before it, never on the texels of other surfaces: the generator as
// it stood where the surface's picks begin is all it needs.
#include <memory>

#include "random/random_generator.h"
#include "texture/surface_texture.h"

struct SurfaceRecipe {
  SurfaceDesign design;
  RandomGenerator start{0};
};

// Makes every pick that painting the surface makes and paints nothing:
// `random` ends where painting would leave it. The recipe keeps the
// generator as it was before.
SurfaceRecipe recordSurface(const SurfaceDesign& design, RandomGenerator& random);

// The record painting in place would have made at the recipe's place in the
// sequence, painted from a copy of its generator.
std::unique_ptr<SurfaceTexture> paintRecipe(const SurfaceRecipe& recipe);
