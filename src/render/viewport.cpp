/*
 * Reads and sets the viewport held by the current GL context, keeping no copy of its own.
 */
#include "render/viewport.h"

#include "render/gl_api.h"

void resizeViewport(platform::DrawableSize size) {
  glViewport(0, 0, size.width, size.height);
}

Viewport currentViewport() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

Viewport largestViewport() {
  GLint limit[2] = {};
  // GL fills in two values, the maximum width, then the height.
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limit);
  return {0, 0, limit[0], limit[1]};
}
