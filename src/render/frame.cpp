#include "render/frame.h"

#include <algorithm>
#include <cmath>

#include "camera/projection.h"
#include "render/gl_api.h"

namespace {

constexpr GLfloat CentrePointSize = 5.0f;
constexpr GLfloat FrameLineWidth = 2.0f;
// Every count of frames from this one up gives the same picture.
constexpr uint64_t FramesThatAllShowAlike = 1;

float toUnitRange(float v) {
  const float sum = static_cast<float>(v + 1.0);
  return static_cast<float>(sum * 0.5);
}

// Mirrors t on the active unit (unit 1 once any texture is bound), so the
// normal texture lines up with the colour plane flipped before upload.
void loadTextureFlip() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(1.0f, -1.0f, 1.0f);
}

void pushProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  glFrustum(-FrustumHalfSide, FrustumHalfSide, -FrustumHalfSide, FrustumHalfSide, NearPlane, FarPlane);
}

}  // namespace

void beginFrame(const Camera& camera) {
  glClearColor(SkyColour[0], SkyColour[1], SkyColour[2], SkyColour[3]);
  loadTextureFlip();
  pushProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPushMatrix();
  // Translating last moves the world along its own axes before it is turned.
  glRotatef(camera.angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(camera.angleY, 0.0f, 1.0f, 0.0f);
  glRotatef(camera.angleZ, 0.0f, 0.0f, 1.0f);
  glTranslatef(camera.offsetX, camera.offsetY, camera.offsetZ);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPointSize(CentrePointSize);
  glLineWidth(FrameLineWidth);
}

void drawCentrePoint(Point2 centre) {
  glBegin(GL_POINTS);
  glColor3f(1.0f, 1.0f, 1.0f);
  glVertex2f(centre.x, centre.y);
  glEnd();
}

void endFrame() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

uint64_t framesThatShow(uint64_t framesBefore) {
  return std::min(framesBefore, FramesThatAllShowAlike);
}

void rotatePair(float& a, float& b, float angle) {
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  const double a0 = a;
  const double b0 = b;
  a = static_cast<float>(a0 * c - b0 * s);
  b = static_cast<float>(a0 * s + b0 * c);
}

Float3 eyeVector(float angleX, float angleY, float angleZ) {
  Float3 eye = {0.0f, 0.0f, 1.0f};
  rotatePair(eye.y, eye.z, angleX);
  rotatePair(eye.x, eye.z, angleY);
  rotatePair(eye.x, eye.y, angleZ);
  return {toUnitRange(eye.x), toUnitRange(eye.y), toUnitRange(eye.z)};
}
