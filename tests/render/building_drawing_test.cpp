// A building drawn in a real Mesa context, its surfaces uploaded first, on
// its own and in the immediate renderer's frames.
#include <gtest/gtest.h>

#include <cmath>

#include "building/building.h"
#include "camera/camera.h"
#include "city/city.h"
#include "render/building_drawing.h"
#include "render/gl_api.h"
#include "render/surface_upload.h"
#include "support/gl_context.h"
#include "support/kept.h"
#include "texture/surface_texture.h"

namespace {

constexpr Point2 Corners[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

// Painted from the seed in memory.
Building* paintedBuilding(unsigned seed, float height) {
  RandomGenerator random(seed);
  return new Building(Corners[0], Corners[1], Corners[2], Corners[3], height, random);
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
  glActiveTexture(unit);
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  glActiveTexture(previous);
  return name;
}

void currentTexCoord(GLenum unit, GLfloat (&coord)[4]) {
  const GLint previous = activeUnit();
  glActiveTexture(unit);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
  glActiveTexture(previous);
}

// What a draw leaves current tells what it sent last: the light colour it
// was given, the eye vector on set 2, the side texture on units 0 and 1,
// and the last side's normal and corner.
TEST_F(BuildingInContext, DrawSendsItsLightAndEyeAndEndsOnTheSides) {
  Building& building = test_support::keep(paintedBuilding(5, 45.0f));
  const BuildingTextures textures = {uploadSurface(*building.capTexture),
                                     uploadSurface(*building.sideTexture)};
  const Float3 eye = {0.25f, 0.5f, 0.75f};
  const LightColour light = lightColour(2.5f);
  EXPECT_EQ(light.green, static_cast<float>(0.5 * std::sin(2.5) + 0.5));
  EXPECT_EQ(light.blue, static_cast<float>(0.5 * std::cos(2.5) + 0.5));
  drawBuilding(context.entryPoints(), building, textures, eye, light);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 0.0f);
  EXPECT_EQ(colour[1], light.green);
  EXPECT_EQ(colour[2], light.blue);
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
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), static_cast<GLint>(textures.side.colour));
  EXPECT_EQ(boundTexture(GL_TEXTURE1_ARB), static_cast<GLint>(textures.side.normal));
}

// Every building's light turns by 0.3 a frame, the sum rounded to float
// each time: after two frames every building sends the phase's colour.
TEST_F(BuildingInContext, EachFrameTurnsTheLightOfEveryBuildingByOneStep) {
  City& city = test_support::keep(new City());
  for (unsigned seed : {5u, 6u}) {
    city.buildings.emplace_back(paintedBuilding(seed, 45.0f));
    context.renderer().buildingMade(*city.buildings.back());
  }
  context.renderer().cityMade(city);
  context.renderer().drawFrame(city, Camera{});
  context.renderer().drawFrame(city, Camera{});
  const float phase = static_cast<float>(static_cast<float>(0.0 + 0.3) + 0.3);
  const LightColour light = lightColour(phase);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[1], light.green);
  EXPECT_EQ(colour[2], light.blue);
}

}  // namespace
