#pragma once
// A surface to be painted later, on any thread. Its draws depend on the
// draws before it, never on the texels of other surfaces: the generator as
// it stood where the surface's draws begin is all it needs.
#include "random/random_generator.h"
#include "texture/surface_texture.h"

struct SurfaceRecipe {
  SurfaceKind kind = SurfaceKind::Side;
  int style = 0;
  PackedColour baseColour = 0;
  RandomGenerator start{0};
};

// Makes every draw that painting the surface makes and paints nothing:
// `random` ends where the painting constructor would leave it. The recipe
// keeps the generator as it was before.
SurfaceRecipe walkSurface(SurfaceKind kind, int style, PackedColour baseColour,
                          RandomGenerator& random);

// The record the painting constructor would have made at the recipe's place
// in the sequence, painted from a copy of its generator.
SurfaceTexture* paintRecipe(const SurfaceRecipe& recipe);
