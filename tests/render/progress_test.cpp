// Progress screens in a real Mesa context, read back as they are presented.
// What is drawn is read from the depth buffer (the colour comes from
// whatever textures were made last); what is not drawn must be the black of
// the clear.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gl_api.h"
#include "render/surface_upload.h"
#include "support/gl_context.h"
#include "support/kept.h"
#include "support/probes.h"
#include "texture/surface_texture.h"

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

struct Screen {
  test_support::Pixels colour;
  test_support::Depths depth;

  bool drawn(int x, int yFromTop) const { return depth.at(x, yFromTop) < 1.0f; }
};

// Device coordinates of a pixel's centre.
double ndcX(int x) { return (x + 0.5) / WindowWidth * 2.0 - 1.0; }
double ndcY(int yFromTop) { return 1.0 - (yFromTop + 0.5) / WindowHeight * 2.0; }

enum class Expect { Drawn, Clear, Either };

// Lines are 4 pixels wide and smoothed, so a few pixels either side of an
// edge may go either way.
constexpr double LineSlackX = 5.0 / WindowWidth * 2.0;
constexpr double LineSlackY = 5.0 / WindowHeight * 2.0;
constexpr double EdgeSlackX = 1.5 / WindowWidth * 2.0;
constexpr double EdgeSlackY = 1.5 / WindowHeight * 2.0;

bool near(double v, double target, double slack) { return std::abs(v - target) <= slack; }

// The outline 1.8 x 0.6 around the middle, and the bar from -0.8 to `right`
// and from -0.2 to 0.2.
Expect expected(double x, double y, double right) {
  const bool onOutlineX = near(std::abs(x), 0.9, LineSlackX) && std::abs(y) <= 0.3 + LineSlackY;
  const bool onOutlineY = near(std::abs(y), 0.3, LineSlackY) && std::abs(x) <= 0.9 + LineSlackX;
  if (onOutlineX || onOutlineY) {
    const bool lineCentre = (near(std::abs(x), 0.9, 0.3 * LineSlackX) && std::abs(y) < 0.29) ||
                            (near(std::abs(y), 0.3, 0.3 * LineSlackY) && std::abs(x) < 0.89);
    return lineCentre ? Expect::Drawn : Expect::Either;
  }
  if (right <= -0.8) return Expect::Clear;
  const bool inBar = x > -0.8 - EdgeSlackX && x < right + EdgeSlackX && std::abs(y) < 0.2 + EdgeSlackY;
  if (!inBar) return Expect::Clear;
  const bool inside = x > -0.8 + EdgeSlackX && x < right - EdgeSlackX && std::abs(y) < 0.2 - EdgeSlackY;
  return inside ? Expect::Drawn : Expect::Either;
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    context.beforeSwap() = [this] {
      screens.push_back({context.readPixels(), test_support::readDepths()});
    };
  }

  // A screen as generation shows it: drawn, then presented.
  void show(float fraction) {
    context.renderer().drawProgress(fraction);
    context.present();
  }

  // Every pixel as expected: drawn ones in the depth buffer, clear ones
  // black. Returns the number of pixels that are not.
  int mismatches(const Screen& screen, double right) {
    int wrong = 0;
    for (int y = 0; y < WindowHeight; ++y) {
      for (int x = 0; x < WindowWidth; ++x) {
        const Expect e = expected(ndcX(x), ndcY(y), right);
        const test_support::Rgba c = screen.colour.at(x, y);
        if (e == Expect::Drawn && !screen.drawn(x, y)) ++wrong;
        if (e == Expect::Clear && (screen.drawn(x, y) || c.r || c.g || c.b)) ++wrong;
      }
    }
    return wrong;
  }

  test_support::GlContext context{WindowWidth, WindowHeight};
  std::vector<Screen> screens;
};

TEST_F(Progress, OutlineAndBarForEveryFraction) {
  // As during generation, the screen draws with the textures last made and
  // bound (kept, like every texture of the scene).
  RandomGenerator random(1);
  SurfaceTexture& surface = test_support::keep(
      new SurfaceTexture({SurfaceKind::Side, 2, packColour(200, 180, 160, 255)}, random));
  bindSurface(context.entryPoints(), uploadSurface(surface));
  struct Case {
    float fraction;
    double right;
  };
  const Case cases[] = {{0.0f, -0.8}, {0.5f, 0.0}, {1.0f, 0.8}, {0.25f, -0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    screens.clear();
    show(c.fraction);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(mismatches(screens[0], c.right), 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(Progress, HalfBarEndsInTheMiddleAndFullBarKeepsItsMargin) {
  show(0.5f);
  show(1.0f);
  ASSERT_EQ(screens.size(), 2u);
  const int middleRow = WindowHeight / 2;
  EXPECT_TRUE(screens[0].drawn(WindowWidth / 2 - 2, middleRow));
  EXPECT_FALSE(screens[0].drawn(WindowWidth / 2 + 1, middleRow));

  // 0.1 of clear ground between the full bar and the outline on every side.
  const Screen& full = screens[1];
  EXPECT_TRUE(full.drawn(718, middleRow));
  for (int x = 723; x < 756; ++x) EXPECT_FALSE(full.drawn(x, middleRow)) << x;
  for (int x = 44; x < 78; ++x) EXPECT_FALSE(full.drawn(x, middleRow)) << x;
  for (int y = 214; y < 239; ++y) EXPECT_FALSE(full.drawn(WindowWidth / 2, y)) << y;
  for (int y = 363; y < 386; ++y) EXPECT_FALSE(full.drawn(WindowWidth / 2, y)) << y;
}

// Whatever was in the window before, a screen replaces all of it; drawing
// it presents nothing (generation presents it).
TEST_F(Progress, EachCallClearsTheWholeWindowAndPresentsNothing) {
  context.renderer().drawProgress(1.0f);
  EXPECT_EQ(context.swapCount(), 0);
  context.present();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  context.renderer().drawProgress(0.0f);
  EXPECT_EQ(context.swapCount(), 1);
  context.present();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(mismatches(screens[1], -0.8), 0);

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

}  // namespace
