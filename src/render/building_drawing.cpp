#include "render/building_drawing.h"

#include <cmath>

#include "render/gl_api.h"
#include "render/surface_upload.h"

namespace {

// Radians the light turns per draw: a full turn in about 21 frames.
constexpr double LightPhaseStep = 0.3;

// Texture coordinates of a cap corner, the cap texture shown once.
constexpr Point2 CapTexCoord[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void sendCorner(Point2 texCoord, const Float3& vertex) {
  extensions.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, texCoord.x, texCoord.y);
  extensions.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, texCoord.x, texCoord.y);
  glVertex3fv(&vertex.x);
}

void sendSideCorner(const Point2& texCoord, const Float3& vertex) {
  extensions.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, &texCoord.x);
  extensions.glMultiTexCoord2fvARB(GL_TEXTURE1_ARB, &texCoord.x);
  glVertex3fv(&vertex.x);
}

void sendEye(Float3 eye) { extensions.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, eye.x, eye.y, eye.z); }

// The light direction as the fragment program reads it from the colour.
void sendLightColour(float phase) {
  const double angle = phase;
  glColor4f(0.0f, static_cast<float>(0.5 * std::sin(angle) + 0.5),
            static_cast<float>(0.5 * std::cos(angle) + 0.5), 0.0f);
}

void drawCaps(const Building& building, Float3 eye) {
  glBegin(GL_QUADS);
  // Set once here; it stays current for the side batch.
  sendLightColour(building.lightPhase);
  sendEye(eye);
  glNormal3fv(&building.downNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(CapTexCoord[j], building.bottom[j]);
  glNormal3fv(&building.upNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(CapTexCoord[j], building.top[j]);
  glEnd();
}

void drawSides(const Building& building, Float3 eye) {
  glBegin(GL_QUADS);
  sendEye(eye);
  for (int k = 0; k < 4; ++k) {
    glNormal3fv(&building.sideNormal[k].x);
    for (int j = 0; j < 4; ++j)
      sendSideCorner(building.sideTexCoord[k][j], building.sideVertex(k, j));
  }
  glEnd();
}

}  // namespace

void drawBuilding(Building& building, Float3 eye) {
  building.lightPhase = static_cast<float>(building.lightPhase + LightPhaseStep);
  bindSurface(*building.capTexture);
  drawCaps(building, eye);
  bindSurface(*building.sideTexture);
  drawSides(building, eye);
}
