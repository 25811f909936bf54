#include "texture/surface_texture.h"

SurfaceTexture::SurfaceTexture(SurfaceKind kind, int style, PackedColour baseColour) {
  paintSurface(*this, kind, style, baseColour);
  upload();
  bind();
}

void paintSurface(SurfaceTexture& texture, SurfaceKind kind, int style, PackedColour baseColour) {
  texture.paintDesign(kind, style, baseColour);
  // The heights stay in painting order, so the normals are derived before the
  // colours are flipped; the renderer's texture-matrix flip pairs them again.
  texture.deriveNormals();
  texture.flipColourPlane();
}
