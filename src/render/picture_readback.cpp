/*
 * Reads the current framebuffer's pixels back into a tightly packed RGB picture.
 */
#include "render/picture_readback.h"

#include <cstddef>

#include "render/gl_api.h"
#include "render/viewport.h"

Picture readPicture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<size_t>(width) * height * 3);
  // The default alignment of 4 would pad a 5-pixel row from 15 to 16 bytes, so several rows would
  // overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
  return picture;
}

Picture readDrawnFrame() {
  const Viewport viewport = currentViewport();
  // Saves the caller's pack alignment, which readPicture changes.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  Picture picture = readPicture(viewport.width, viewport.height);
  glPopClientAttrib();
  return picture;
}
