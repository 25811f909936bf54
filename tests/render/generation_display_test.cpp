// What the demo's generation observer does in a real Mesa context: each
// building's surfaces uploaded and bound as it is made, and each progress
// step drawn and presented.
#include "render/generation_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "building/building.h"
#include "render/gl_api.h"
#include "support/gl_context.h"
#include "support/kept.h"
#include "support/probes.h"
#include "texture/surface_texture.h"

namespace {

constexpr Point2 Corners[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

GLint boundOn(GLenum unit) {
  const GLint previous = integer(GL_ACTIVE_TEXTURE_ARB);
  glActiveTexture(unit);
  const GLint name = integer(GL_TEXTURE_BINDING_2D);
  glActiveTexture(previous);
  return name;
}

bool holdsColourPlane(GLuint name, const SurfaceTexture& surface) {
  std::vector<PackedColour> texels(TexelCount);
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return std::memcmp(texels.data(), surface.colourPlane(), sizeof surface.colourPlane()) == 0;
}

class Display : public ::testing::Test {
 protected:
  test_support::GlContext context{200, 100};
  GenerationDisplay display{context.renderer(), context.presenter()};
};

// The cap first, then the side, each bound right after its upload: the side
// is what stays bound, on both units, with unit 1 active.
TEST_F(Display, ABuildingMadeHasItsCapThenItsSideUploadedAndTheSideBound) {
  RandomGenerator random(4);
  Building& building = test_support::keep(
      new Building(Corners[0], Corners[1], Corners[2], Corners[3], 50.0f, random));
  display.buildingMade(building);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_EQ(context.immediateRenderer().buildingTextures().size(), 1u);
  const BuildingTextures& made = context.immediateRenderer().buildingTextures()[0];

  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
  EXPECT_EQ(boundOn(GL_TEXTURE0_ARB), static_cast<GLint>(made.side.colour));
  EXPECT_EQ(boundOn(GL_TEXTURE1_ARB), static_cast<GLint>(made.side.normal));
  // Mesa hands out texture names in increasing order, so they tell the
  // order the four textures were made in.
  EXPECT_NE(made.cap.colour, 0u);
  EXPECT_LT(made.cap.colour, made.cap.normal);
  EXPECT_LT(made.cap.normal, made.side.colour);
  EXPECT_LT(made.side.colour, made.side.normal);
  EXPECT_TRUE(holdsColourPlane(made.cap.colour, *building.capTexture));
  EXPECT_TRUE(holdsColourPlane(made.side.colour, *building.sideTexture));
  EXPECT_EQ(context.swapCount(), 0);
}

struct Screen {
  test_support::Pixels colour;
  test_support::Depths depth;
};

// A step is the progress screen of its fraction, presented once.
TEST_F(Display, AProgressStepDrawsItsScreenAndPresentsItOnce) {
  std::vector<Screen> screens;
  context.beforeSwap() = [&] {
    screens.push_back({context.readPixels(), test_support::readDepths()});
  };
  std::vector<test_support::Depths> stepDepths;
  for (float fraction : {0.0f, 0.5f}) {
    SCOPED_TRACE(fraction);
    screens.clear();
    const int swaps = context.swapCount();
    display.progressReached(fraction);
    EXPECT_EQ(context.swapCount(), swaps + 1);
    context.renderer().drawProgress(fraction);
    context.present();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].colour.rgba, screens[1].colour.rgba);
    EXPECT_EQ(screens[0].depth.values, screens[1].depth.values);
    stepDepths.push_back(screens[0].depth);
  }
  // The bar grew between the two: the screens compared were not blank.
  EXPECT_NE(stepDepths[0].values, stepDepths[1].values);
}

}  // namespace
