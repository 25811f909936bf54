#include "render/progress.h"

#include <cmath>

#include "geometry/geometry.h"

namespace {

// pi/3: the outline's colour points the same way as the scene's light.
constexpr double LightElevation = 1.0471975511965976;
constexpr GLfloat ProgressPointSize = 5.0f;
constexpr GLfloat OutlineWidth = 4.0f;

// The closed outline, 1.8 x 0.6 and centred, in device coordinates.
constexpr Point2 Outline[5] = {{-0.9f, -0.3f}, {-0.9f, 0.3f}, {0.9f, 0.3f}, {0.9f, -0.3f}, {-0.9f, -0.3f}};
// The bar spans [-0.8, 0.8] when full: 0.1 inside the outline on every side.
constexpr double BarHalfLength = 0.8;
constexpr double BarFullLength = 1.6;
constexpr GLfloat BarLeft = -0.8f;
constexpr GLfloat BarBottom = -0.2f;
constexpr GLfloat BarTop = 0.2f;

void loadIdentityMatrices() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void drawOutline() {
  glBegin(GL_LINE_STRIP);
  glColor4f(0.0f, static_cast<float>(-std::sin(LightElevation)),
            static_cast<float>(std::cos(LightElevation)), 0.0f);
  for (const Point2& corner : Outline) glVertex2f(corner.x, corner.y);
  glEnd();
}

// Both units get the same coordinates: the texture lies on its side, s up
// the bar and t along it, stretched over whatever length the bar has.
void sendBarCorner(const ExtensionEntryPoints& gl, float s, float t, float x, float y) {
  gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, t);
  gl.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s, t);
  glVertex2f(x, y);
}

// A fraction outside [0, 1] is drawn as it is: the bar then runs backwards
// or past the outline.
float barRight(float fraction) { return static_cast<float>(fraction * BarFullLength - BarHalfLength); }

void drawBar(const ExtensionEntryPoints& gl, float fraction) {
  glBegin(GL_QUADS);
  sendBarCorner(gl, 0.0f, 0.0f, BarLeft, BarBottom);
  sendBarCorner(gl, 1.0f, 0.0f, BarLeft, BarTop);
  sendBarCorner(gl, 1.0f, 1.0f, barRight(fraction), BarTop);
  sendBarCorner(gl, 0.0f, 1.0f, barRight(fraction), BarBottom);
  glEnd();
}

}  // namespace

void drawProgress(const ExtensionEntryPoints& gl, float fraction) {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  loadIdentityMatrices();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPointSize(ProgressPointSize);
  glLineWidth(OutlineWidth);
  drawOutline();
  drawBar(gl, fraction);
}
