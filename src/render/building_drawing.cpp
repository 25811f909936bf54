/*
 * Uploads a building's two surfaces and later draws it from its stored corners, normals and
 * texture coordinates. drawBuilding needs the names uploadBuilding returned. Caps and sides are
 * separate quad batches because a texture can't be bound between glBegin and glEnd. The send
 * functions set current attributes, which the vertices that follow pick up.
 */
#include "render/building_drawing.h"

#include <cmath>

namespace {

// glVertex3fv emits the corner with the attributes current at that moment, so both texture
// coordinates have to go first.
void sendCorner(const ExtensionEntryPoints& gl, Point2 texCoord, const Float3& vertex) {
  gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, texCoord.x, texCoord.y);
  gl.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, texCoord.x, texCoord.y);
  glVertex3fv(&vertex.x);
}

void sendSideCorner(const ExtensionEntryPoints& gl, const Point2& texCoord, const Float3& vertex) {
  gl.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, &texCoord.x);
  gl.glMultiTexCoord2fvARB(GL_TEXTURE1_ARB, &texCoord.x);
  glVertex3fv(&vertex.x);
}

void sendEye(const ExtensionEntryPoints& gl, Float3 eye) {
  gl.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, eye.x, eye.y, eye.z);
}

void drawCaps(const ExtensionEntryPoints& gl, const Building& building, Float3 eye, LightColour light) {
  glBegin(GL_QUADS);
  // Set once here; it stays current for the side batch.
  glColor4f(0.0f, light.green, light.blue, 0.0f);
  sendEye(gl, eye);
  glNormal3fv(&building.downNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(gl, CapTexCoord[j], building.bottom[j]);
  glNormal3fv(&building.upNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(gl, CapTexCoord[j], building.top[j]);
  glEnd();
}

void drawSides(const ExtensionEntryPoints& gl, const Building& building, Float3 eye) {
  glBegin(GL_QUADS);
  sendEye(gl, eye);
  for (int k = 0; k < 4; ++k) {
    glNormal3fv(&building.sideNormal[k].x);
    for (int j = 0; j < 4; ++j)
      sendSideCorner(gl, building.sideTexCoord[k][j], building.sideVertex(k, j));
  }
  glEnd();
}

}  // namespace

// Both surfaces must still hold their planes here; GenerationDisplay may release them as soon as
// the upload is done.
BuildingTextures uploadBuilding(const ExtensionEntryPoints& gl, const Building& building) {
  BuildingTextures made;
  made.cap = uploadSurface(*building.capTexture);
  bindSurface(gl, made.cap);
  made.side = uploadSurface(*building.sideTexture);
  bindSurface(gl, made.side);
  return made;
}

// Phase 0 gives green 0.5 and blue 1; a quarter turn, about 1.571, gives green 1 and blue 0.5.
LightColour lightColour(float phase) {
  const double angle = phase;
  return {static_cast<float>(0.5 * std::sin(angle) + 0.5), static_cast<float>(0.5 * std::cos(angle) + 0.5)};
}

void drawBuilding(const ExtensionEntryPoints& gl, const Building& building,
                  const BuildingTextures& textures, Float3 eye, LightColour light) {
  bindSurface(gl, textures.cap);
  drawCaps(gl, building, eye, light);
  bindSurface(gl, textures.side);
  drawSides(gl, building, eye);
}
