// The building's GL side: one draw per frame.
#include <cmath>

#include "building/building.h"
#include "gl/gl_api.h"
#include "texture/upload.h"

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

}  // namespace

void Building::draw(Float3 eye) {
  lightPhase = static_cast<float>(lightPhase + LightPhaseStep);
  bindSurface(*capTexture);
  drawCaps(eye);
  bindSurface(*sideTexture);
  drawSides(eye);
}

void Building::drawCaps(Float3 eye) const {
  glBegin(GL_QUADS);
  // Set once here; it stays current for the side batch.
  sendLightColour(lightPhase);
  sendEye(eye);
  glNormal3fv(&downNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(CapTexCoord[j], bottom[j]);
  glNormal3fv(&upNormal.x);
  for (int j = 0; j < 4; ++j) sendCorner(CapTexCoord[j], top[j]);
  glEnd();
}

void Building::drawSides(Float3 eye) const {
  glBegin(GL_QUADS);
  sendEye(eye);
  for (int k = 0; k < 4; ++k) {
    glNormal3fv(&sideNormal[k].x);
    for (int j = 0; j < 4; ++j) sendSideCorner(sideTexCoord[k][j], sideVertex(k, j));
  }
  glEnd();
}
