#include "texture/surface_texture.h"

SurfaceTexture::SurfaceTexture(SurfaceKind kind, int style, PackedColour baseColour,
                               RandomGenerator& random)
    : SurfaceTexture() {
  paintSurface(*this, kind, style, baseColour, random);
}

void paintSurface(SurfaceTexture& texture, SurfaceKind kind, int style, PackedColour baseColour,
                  RandomGenerator& random) {
  texture.paintDesign(kind, style, baseColour, random);
  // The heights stay in painting order, so the normals are derived before the
  // colours are flipped; the renderer's texture-matrix flip pairs them again.
  texture.deriveNormals();
  texture.flipColourPlane();
}
