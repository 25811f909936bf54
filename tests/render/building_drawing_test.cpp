// A building drawn in a real Mesa context, its surfaces uploaded first.
#include <gtest/gtest.h>

#include <cmath>

#include "building/building.h"
#include "render/building_drawing.h"
#include "render/gl_api.h"
#include "render/surface_upload.h"
#include "support/gl_context.h"
#include "support/kept.h"
#include "texture/surface_texture.h"

namespace {

constexpr Point2 Corners[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

// Painted from the seed in memory, then both surfaces uploaded.
Building& uploadedBuilding(unsigned seed, float height) {
  RandomGenerator random(seed);
  Building& building = test_support::keep(
      new Building(Corners[0], Corners[1], Corners[2], Corners[3], height, random));
  uploadSurface(*building.capTexture);
  uploadSurface(*building.sideTexture);
  return building;
}

class BuildingInContext : public ::testing::Test {
 protected:
  test_support::GlContext context;
};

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
  Building& building = uploadedBuilding(5, 45.0f);
  const Float3 eye = {0.25f, 0.5f, 0.75f};
  drawBuilding(building, eye);
  drawBuilding(building, eye);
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
