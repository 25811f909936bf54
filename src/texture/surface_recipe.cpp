#include "texture/surface_recipe.h"

#include "texture/pick_only_canvas.h"

SurfaceRecipe recordSurface(const SurfaceDesign& design, RandomGenerator& random) {
  SurfaceRecipe recipe{design, random};
  // Deriving the normals and the flip pick nothing: the design is all.
  PickOnlyCanvas canvas;
  paintDesignOn(canvas, design, random);
  return recipe;
}

std::unique_ptr<SurfaceTexture> paintRecipe(const SurfaceRecipe& recipe) {
  RandomGenerator random = recipe.start;
  return std::make_unique<SurfaceTexture>(recipe.design, random);
}
