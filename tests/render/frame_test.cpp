// Frames of a hand-made city in a real Mesa context, read back as they are
// presented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "support/colour_probe.h"
#include "support/gl_context.h"
#include "support/kept.h"

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
// The sky's clear colour as the 8-bit buffer holds it.
bool isSky(test_support::Rgba p) {
  static const test_support::Rgb sky = test_support::skyColour();
  return test_support::near({p.r, p.g, p.b}, sky, test_support::FlatTolerance);
}

struct ScreenPoint {
  double x, yFromTop;
};

double radians(float degrees) { return degrees * M_PI / 180.0; }

void turn(double& a, double& b, double angle) {
  const double a0 = a;
  a = a0 * std::cos(angle) - b * std::sin(angle);
  b = a0 * std::sin(angle) + b * std::cos(angle);
}

// Where the frame should show a world point: translated, turned about z,
// then y, then x, and seen through the square 90-degree frustum.
ScreenPoint project(const Camera& camera, Float3 p) {
  double x = p.x + camera.offsetX;
  double y = p.y + camera.offsetY;
  double z = p.z + camera.offsetZ;
  turn(x, y, radians(camera.angleZ));
  turn(z, x, radians(camera.angleY));
  turn(y, z, radians(camera.angleX));
  const double ndcX = x / -z;
  const double ndcY = y / -z;
  return {(ndcX + 1.0) / 2.0 * WindowWidth, (1.0 - (ndcY + 1.0) / 2.0) * WindowHeight};
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    context.beforeSwap() = [this] { frames.push_back(context.readPixels()); };
  }

  // Made and shown as generation makes and shows a building.
  Building& addBuilding(const Point2 (&c)[4], float height) {
    RandomGenerator random(3);
    city.buildings.push_back(std::make_unique<Building>(c[0], c[1], c[2], c[3], height, random));
    display.buildingMade(*city.buildings.back());
    return *city.buildings.back();
  }

  // A frame as the demo's loop shows it: drawn, then presented.
  void showFrame() {
    context.renderer().drawFrame(city, camera);
    context.present();
  }

  test_support::GlContext context{WindowWidth, WindowHeight};
  GenerationDisplay display{context.renderer(), context.presenter()};
  City& city = test_support::keep(new City());
  Camera camera;
  std::vector<test_support::Pixels> frames;
};

// Angles in degrees, as the view transform takes them.
constexpr Camera StartCamera = {0, 0, 0, 20, 20, -300};

TEST_F(Frame, EmptyCityIsSkyEverywhereButTheCentrePoint) {
  showFrame();
  ASSERT_EQ(context.swapCount(), 1);
  ASSERT_EQ(frames.size(), 1u);
  const test_support::Pixels& picture = frames[0];
  ASSERT_EQ(picture.width, WindowWidth);
  ASSERT_EQ(picture.height, WindowHeight);

  // The centre point is 5 pixels wide, a little above and right of the
  // middle: the camera hangs over (-20, -20).
  const ScreenPoint centre = project(StartCamera, {0, 0, 0});
  int pointPixels = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool nearCentre = std::abs(x + 0.5 - centre.x) < 3.5 && std::abs(y + 0.5 - centre.yFromTop) < 3.5;
      if (nearCentre) {
        if (!isSky(picture.at(x, y))) ++pointPixels;
      } else {
        ASSERT_TRUE(isSky(picture.at(x, y))) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(pointPixels, 25);
}

// The building shows inside its top cap as projected and nowhere outside
// the box around its eight projected corners, under turned views too (the
// angles being degrees there).
TEST_F(Frame, BuildingAppearsWhereItsGeometrySays) {
  const Point2 lot[4] = {{30, -20}, {30, 20}, {70, 20}, {70, -20}};
  const Building& building = addBuilding(lot, 40.0f);
  const Camera cameras[] = {
      StartCamera,
      {0, 0, 90, 20, 20, -300},
      {20, 0, 0, -50, 60, -400},
      {0, -15, 30, 0, 0, -250},
  };
  for (const Camera& view : cameras) {
    SCOPED_TRACE(testing::Message() << "angles " << view.angleX << " " << view.angleY << " "
                                    << view.angleZ);
    camera = view;
    frames.clear();
    showFrame();
    ASSERT_EQ(frames.size(), 1u);
    const test_support::Pixels& picture = frames[0];

    ScreenPoint corners[8];
    for (int i = 0; i < 4; ++i) {
      corners[i] = project(view, building.bottom[i]);
      corners[4 + i] = project(view, building.top[i]);
    }
    double left = WindowWidth, right = 0, upper = WindowHeight, lower = 0;
    for (const ScreenPoint& p : corners) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      upper = std::min(upper, p.yFromTop), lower = std::max(lower, p.yFromTop);
    }
    ASSERT_GT(left, 10);
    ASSERT_LT(right, WindowWidth - 10);
    ASSERT_GT(upper, 10);
    ASSERT_LT(lower, WindowHeight - 10);

    // Inside: the cap's centre and points two thirds of the way to each
    // of its corners.
    ScreenPoint capCentre = {0, 0};
    for (int i = 4; i < 8; ++i) capCentre.x += corners[i].x / 4, capCentre.yFromTop += corners[i].yFromTop / 4;
    for (int i = 4; i <= 8; ++i) {
      const ScreenPoint target = i < 8 ? corners[i] : capCentre;
      const double x = capCentre.x + (target.x - capCentre.x) * 2.0 / 3.0;
      const double y = capCentre.yFromTop + (target.yFromTop - capCentre.yFromTop) * 2.0 / 3.0;
      EXPECT_FALSE(isSky(picture.at(static_cast<int>(x), static_cast<int>(y)))) << x << "," << y;
    }
    // Outside: a ring 3 to 12 pixels beyond the box is sky, save for the
    // centre point.
    const ScreenPoint centre = project(view, {0, 0, 0});
    int outsideDrawn = 0;
    for (int y = static_cast<int>(upper) - 12; y <= static_cast<int>(lower) + 12; ++y) {
      for (int x = static_cast<int>(left) - 12; x <= static_cast<int>(right) + 12; ++x) {
        const bool beyond = x < left - 3 || x > right + 3 || y < upper - 3 || y > lower + 3;
        const bool atCentrePoint = std::abs(x - centre.x) < 4 && std::abs(y - centre.yFromTop) < 4;
        if (beyond && !atCentrePoint && !isSky(picture.at(x, y))) ++outsideDrawn;
      }
    }
    EXPECT_EQ(outsideDrawn, 0);
  }
}

GLint activeUnit() {
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
  return unit;
}

void expectMatrix(GLenum which, GLenum unit, const GLfloat (&expected)[16], const char* name) {
  const GLint previous = activeUnit();
  glActiveTexture(unit);
  GLfloat m[16];
  glGetFloatv(which, m);
  glActiveTexture(previous);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << name << "[" << i << "]";
}

constexpr GLfloat Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr GLfloat TFlip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Unit 1 is active from the first texture binding on, so the flip mirrors
// the normal texture; it is reloaded each frame, never compounded.
TEST_F(Frame, LeavesTheTFlipOnUnitOneAndBothMatricesAtTheIdentity) {
  const Point2 lot[4] = {{30, -20}, {30, 20}, {70, 20}, {70, -20}};
  addBuilding(lot, 40.0f);
  camera = {10, 20, 30, 1, 2, -300};
  showFrame();
  showFrame();
  showFrame();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_EQ(activeUnit(), GL_TEXTURE1_ARB);
  expectMatrix(GL_TEXTURE_MATRIX, GL_TEXTURE1_ARB, TFlip, "texture matrix of unit 1");
  expectMatrix(GL_TEXTURE_MATRIX, GL_TEXTURE0_ARB, Identity, "texture matrix of unit 0");
  expectMatrix(GL_PROJECTION_MATRIX, GL_TEXTURE1_ARB, Identity, "projection");
  expectMatrix(GL_MODELVIEW_MATRIX, GL_TEXTURE1_ARB, Identity, "modelview");
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLint depth = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

// Drawing a frame presents nothing: the loop presents it, and what it
// presents is the finished frame.
TEST_F(Frame, DrawingPresentsNothingAndThePresentedFrameIsFinished) {
  const Point2 lot[4] = {{30, -20}, {30, 20}, {70, 20}, {70, -20}};
  addBuilding(lot, 40.0f);
  for (int frame = 1; frame <= 3; ++frame) {
    context.renderer().drawFrame(city, camera);
    EXPECT_EQ(context.swapCount(), frame - 1);
    context.present();
  }
  ASSERT_EQ(frames.size(), 3u);
  const ScreenPoint cap = project(StartCamera, {50, 0, 40});
  for (const test_support::Pixels& picture : frames)
    EXPECT_FALSE(isSky(picture.at(static_cast<int>(cap.x), static_cast<int>(cap.yFromTop))));
}

}  // namespace
