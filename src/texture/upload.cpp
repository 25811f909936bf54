// The GL side of a surface texture: upload with mip-maps, and binding.
#include "texture/surface_texture.h"

namespace {

// Modulated, trilinear, repeating: the same for the colour and normal textures.
void setSamplingState() {
  // The environment mode belongs to the active texture unit, while the parameters below go to the
  // texture bound at that moment, so the caller must bind first.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

constexpr GLint ColourComponents = 4;
constexpr GLint NormalComponents = 3;

}  // namespace

void SurfaceTexture::upload() {
  glGenTextures(1, &colourTexture);
  glBindTexture(GL_TEXTURE_2D, colourTexture);
  setSamplingState();
  // Builds the levels down to 1 x 1 that the mip-mapped minifying filter needs.
  gluBuild2DMipmaps(GL_TEXTURE_2D, ColourComponents, TextureSize, TextureSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, colourPlane);
  glGenTextures(1, &normalTexture);
  glBindTexture(GL_TEXTURE_2D, normalTexture);
  setSamplingState();
  gluBuild2DMipmaps(GL_TEXTURE_2D, NormalComponents, TextureSize, TextureSize, GL_RGB, GL_FLOAT,
                    normalPlane);
}

void SurfaceTexture::bind() {
  // Each unit has its own binding and enable. Unit 1 stays active afterwards, so later texture
  // calls act on it until another unit is selected.
  extensions.glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, colourTexture);
  glEnable(GL_TEXTURE_2D);
  extensions.glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, normalTexture);
  glEnable(GL_TEXTURE_2D);
}
