#include "texture/surface_texture.h"

SurfaceTexture::SurfaceTexture(const SurfaceDesign& design, RandomGenerator& random)
    : SurfaceTexture() {
  paintSurface(*this, design, random);
}

void paintSurface(SurfaceTexture& texture, const SurfaceDesign& design, RandomGenerator& random) {
  texture.paintDesign(design, random);
  // The heights stay in painting order, so the normals are derived before the
  // colours are flipped; the renderer's texture-matrix flip pairs them again.
  texture.deriveNormals();
  texture.flipColourPlane();
}
