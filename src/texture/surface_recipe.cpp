#include "texture/surface_recipe.h"

#include "texture/draw_only_canvas.h"

SurfaceRecipe walkSurface(SurfaceKind kind, int style, PackedColour baseColour,
                          RandomGenerator& random) {
  SurfaceRecipe recipe{kind, style, baseColour, random};
  // Deriving the normals and the flip draw nothing: the design is all.
  DrawOnlyCanvas canvas;
  paintDesignOn(canvas, kind, style, baseColour, random);
  return recipe;
}

SurfaceTexture* paintRecipe(const SurfaceRecipe& recipe) {
  RandomGenerator random = recipe.start;
  return new SurfaceTexture(recipe.kind, recipe.style, recipe.baseColour, random);
}
