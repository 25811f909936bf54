// A building constructed and drawn in a real Mesa context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/gl_api.h"
#include "building/building.h"
#include "support/gl_context.h"
#include "texture/surface_texture.h"

namespace {

constexpr Point2 Corners[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

// Buildings are never freed, by design; kept reachable so the leak checker
// sees no loss.
Building& construct(float height) {
  static std::vector<Building*>* const kept = new std::vector<Building*>;
  kept->push_back(new Building(Corners[0], Corners[1], Corners[2], Corners[3], height));
  return *kept->back();
}

bool samePlanes(const SurfaceTexture& a, const SurfaceTexture& b) {
  return std::memcmp(a.colourPlane, b.colourPlane, sizeof a.colourPlane) == 0 &&
         std::memcmp(a.heightPlane, b.heightPlane, sizeof a.heightPlane) == 0;
}

class BuildingInContext : public ::testing::Test {
 protected:
  test_support::GlContext context;
};

// Style, then palette, then the cap texture's draws, then the side's: the
// same draws made one by one give the same building, texel by texel.
TEST_F(BuildingInContext, ConstructionDrawsStyleColourCapThenSide) {
  struct Case {
    unsigned seed;
    float height;
  };
  for (const Case& c : {Case{11, 50.0f}, Case{12, 50.0f}, Case{13, 120.0f}, Case{14, 120.0f}}) {
    srand(c.seed);
    const Building& building = construct(c.height);
    const int nextAfterBuilding = rand();

    srand(c.seed);
    const int32_t style = drawStyle(c.height);
    const PackedColour colour = randomPaletteColour(drawPaletteKind(style));
    auto cap = std::make_unique<SurfaceTexture>();
    paintSurface(*cap, SurfaceKind::Cap, style, colour);
    auto side = std::make_unique<SurfaceTexture>();
    paintSurface(*side, SurfaceKind::Side, style, colour);

    EXPECT_EQ(rand(), nextAfterBuilding) << "seed " << c.seed;
    EXPECT_EQ(building.style, style);
    EXPECT_EQ(building.baseColour, colour);
    EXPECT_TRUE(samePlanes(*building.capTexture, *cap)) << "seed " << c.seed;
    EXPECT_TRUE(samePlanes(*building.sideTexture, *side)) << "seed " << c.seed;
    EXPECT_EQ(building.lightPhase, 0.0f);
    EXPECT_NE(building.capTexture->colourTexture, building.sideTexture->colourTexture);
  }
}

GLint activeUnit() {
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
  return unit;
}

GLint boundTexture(GLenum unit) {
  const GLint previous = activeUnit();
  extensions.glActiveTextureARB(unit);
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  extensions.glActiveTextureARB(previous);
  return name;
}

void currentTexCoord(GLenum unit, GLfloat (&coord)[4]) {
  const GLint previous = activeUnit();
  extensions.glActiveTextureARB(unit);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
  extensions.glActiveTextureARB(previous);
}

// What a draw leaves current tells what it sent last: the light colour of
// the phase after its own step, the eye vector on set 2, the side texture
// on units 0 and 1, and the last side's normal and corner.
TEST_F(BuildingInContext, DrawAdvancesTheLightAndEndsOnTheSides) {
  srand(5);
  Building& building = construct(45.0f);
  const Float3 eye = {0.25f, 0.5f, 0.75f};
  building.draw(eye);
  building.draw(eye);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const float phase = static_cast<float>(static_cast<float>(0.0 + 0.3) + 0.3);
  EXPECT_EQ(building.lightPhase, phase);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 0.0f);
  EXPECT_EQ(colour[1], static_cast<float>(0.5 * std::sin(static_cast<double>(phase)) + 0.5));
  EXPECT_EQ(colour[2], static_cast<float>(0.5 * std::cos(static_cast<double>(phase)) + 0.5));
  EXPECT_EQ(colour[3], 0.0f);

  GLfloat eyeCoord[4];
  currentTexCoord(GL_TEXTURE2_ARB, eyeCoord);
  EXPECT_EQ(eyeCoord[0], eye.x);
  EXPECT_EQ(eyeCoord[1], eye.y);
  EXPECT_EQ(eyeCoord[2], eye.z);

  // Side 3's last vertex, top[0], at (0, t) on both units.
  for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
    GLfloat coord[4];
    currentTexCoord(unit, coord);
    EXPECT_EQ(coord[0], 0.0f);
    EXPECT_EQ(coord[1], 5.0f);
  }
  GLfloat normal[4];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], building.sideNormal[3].x);
  EXPECT_EQ(normal[1], building.sideNormal[3].y);

  EXPECT_EQ(activeUnit(), GL_TEXTURE1_ARB);
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), static_cast<GLint>(building.sideTexture->colourTexture));
  EXPECT_EQ(boundTexture(GL_TEXTURE1_ARB), static_cast<GLint>(building.sideTexture->normalTexture));
}

}  // namespace
