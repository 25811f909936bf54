#pragma once
// The GL side of a surface texture. Both need a current GL context with the
// extension entry points loaded.
#include "texture/surface_texture.h"

// Creates the colour and normal textures with full mip-map chains and keeps
// their names in the record.
void uploadSurface(SurfaceTexture& texture);
// Binds colour on unit 0 and normals on unit 1, 2D texturing enabled on
// both; leaves unit 1 active.
void bindSurface(const SurfaceTexture& texture);
