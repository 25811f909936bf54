#pragma once
// The GL side of a surface texture. Both need a current GL context.
#include <cstdint>

#include "render/gl_api.h"
#include "texture/surface_texture.h"

// The GL names of a surface's colour and normal textures.
struct SurfaceNames {
  uint32_t colour = 0;
  uint32_t normal = 0;
};

// Creates the colour and normal textures with full mip-map chains; the
// surface must still have its planes.
SurfaceNames uploadSurface(const SurfaceTexture& texture);
// Binds colour on unit 0 and normals on unit 1, 2D texturing enabled on
// both; leaves unit 1 active.
void bindSurface(const ExtensionEntryPoints& gl, SurfaceNames names);
