// The GL side of a surface texture: upload with mip-maps, and binding.
#include "render/surface_upload.h"

#include <cstdint>
#include <type_traits>

namespace {

// Modulated, trilinear, repeating: the same for the colour and normal textures.
void setSamplingState() {
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

constexpr GLint ColourComponents = 4;
constexpr GLint NormalComponents = 3;

// The names are kept as plain 32-bit integers; they are the GL's own type.
static_assert(std::is_same_v<GLuint, uint32_t>);

}  // namespace

SurfaceNames uploadSurface(const SurfaceTexture& texture) {
  SurfaceNames names;
  glGenTextures(1, &names.colour);
  glBindTexture(GL_TEXTURE_2D, names.colour);
  setSamplingState();
  gluBuild2DMipmaps(GL_TEXTURE_2D, ColourComponents, TextureSize, TextureSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.colourPlane());
  glGenTextures(1, &names.normal);
  glBindTexture(GL_TEXTURE_2D, names.normal);
  setSamplingState();
  gluBuild2DMipmaps(GL_TEXTURE_2D, NormalComponents, TextureSize, TextureSize, GL_RGB, GL_FLOAT,
                    texture.normalPlane());
  return names;
}

void bindSurface(const ExtensionEntryPoints& gl, SurfaceNames names) {
  gl.glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, names.colour);
  glEnable(GL_TEXTURE_2D);
  gl.glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, names.normal);
  glEnable(GL_TEXTURE_2D);
}
