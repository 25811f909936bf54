#pragma once
// The screen shown while the city is generated: a black background, a fixed
// outline and a bar as long as the fraction done. Drawn through the render
// state like everything else, with whatever textures were bound last; the
// caller presents it.
#include "render/gl_api.h"

void drawProgress(const ExtensionEntryPoints& gl, float fraction);
