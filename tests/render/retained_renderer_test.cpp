// The retained renderer in a real Mesa context: what its texture arrays
// hold, what it gives back, and what its frames leave for the next.
#include "render/retained_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/gl_api.h"
#include "support/gl_context.h"
#include "support/kept.h"

namespace {

constexpr int MipLevels = 7;
constexpr Point2 Lot[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Buildings painted from seeds and made through the renderer, in a city of
// their own; the planes are kept.
City& madeCity(Renderer& renderer, std::initializer_list<unsigned> seeds) {
  City& city = test_support::keep(new City());
  float shift = 0.0f;
  for (unsigned seed : seeds) {
    RandomGenerator random(seed);
    const Point2 c[4] = {{Lot[0].x + shift, Lot[0].y}, {Lot[1].x + shift, Lot[1].y},
                         {Lot[2].x + shift, Lot[2].y}, {Lot[3].x + shift, Lot[3].y}};
    city.buildings.push_back(std::make_unique<Building>(c[0], c[1], c[2], c[3], 40.0f + seed, random));
    renderer.buildingMade(*city.buildings.back());
    shift += 40.0f;
  }
  return city;
}

// Every level of a texture bound to `target`, as bytes of `format`.
std::vector<uint8_t> levelBytes(GLenum target, int level, GLenum format) {
  const int channels = format == GL_RGBA ? 4 : 3;
  const GLint size = TextureSize >> level;
  GLint depth = 1;
  if (target == GL_TEXTURE_2D_ARRAY_EXT) glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &depth);
  std::vector<uint8_t> bytes(static_cast<size_t>(size) * size * depth * channels);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, bytes.data());
  return bytes;
}

struct Sizes {
  GLint red, green, blue, alpha;
  bool operator==(const Sizes& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};
Sizes sizesOf(GLenum target) {
  Sizes s{};
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_RED_SIZE, &s.red);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_GREEN_SIZE, &s.green);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_BLUE_SIZE, &s.blue);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_ALPHA_SIZE, &s.alpha);
  return s;
}

// Layer 2i of a pair is building i's cap, 2i + 1 its side: every level, byte
// for byte, as the upload made it (not made again from the planes), stored
// the same, sampled the same way.
TEST(RetainedRenderer, TheArraysHoldEveryLevelTheUploadMade) {
  test_support::GlContext context(64, 64, RendererKind::Retained);
  RetainedRenderer& renderer = context.retainedRenderer();
  City& city = madeCity(renderer, {3, 4, 5});
  const std::vector<BuildingTextures> uploaded = renderer.uploadedTextures();
  ASSERT_EQ(uploaded.size(), 3u);

  struct Plane {
    GLuint (*name)(const SurfaceNames&);
    GLenum format;
  };
  const Plane planes[2] = {{[](const SurfaceNames& n) { return GLuint(n.colour); }, GL_RGBA},
                           {[](const SurfaceNames& n) { return GLuint(n.normal); }, GL_RGB}};
  // [plane][level][layer]
  std::vector<std::vector<std::vector<uint8_t>>> expected(2, std::vector<std::vector<uint8_t>>(MipLevels));
  Sizes uploadSizes[2];
  for (int p = 0; p < 2; ++p) {
    for (const BuildingTextures& made : uploaded) {
      for (const SurfaceNames& surface : {made.cap, made.side}) {
        glBindTexture(GL_TEXTURE_2D, planes[p].name(surface));
        uploadSizes[p] = sizesOf(GL_TEXTURE_2D);
        for (int level = 0; level < MipLevels; ++level) {
          const std::vector<uint8_t> bytes = levelBytes(GL_TEXTURE_2D, level, planes[p].format);
          expected[p][level].insert(expected[p][level].end(), bytes.begin(), bytes.end());
        }
      }
    }
  }

  renderer.cityMade(city);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The uploads are given back but the last side, bound as generation left
  // it, with unit 1 active.
  EXPECT_FALSE(glIsTexture(uploaded[0].cap.colour));
  EXPECT_FALSE(glIsTexture(uploaded[2].cap.normal));
  ASSERT_EQ(renderer.uploadedTextures().size(), 1u);
  EXPECT_EQ(renderer.uploadedTextures()[0].side.colour, uploaded[2].side.colour);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(uploaded[2].side.normal));
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(uploaded[2].side.colour));
  glActiveTexture(GL_TEXTURE1);
  ASSERT_EQ(renderer.layers().size(), 1u);
  const RetainedRenderer::Layers& pair = renderer.layers()[0];
  EXPECT_EQ(pair.firstBuilding, 0u);
  EXPECT_EQ(pair.buildings, 3u);
  const GLuint arrays[2] = {pair.colour, pair.normal};
  glActiveTexture(GL_TEXTURE0);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p == 0 ? "colour" : "normals");
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, arrays[p]);
    EXPECT_TRUE(sizesOf(GL_TEXTURE_2D_ARRAY_EXT) == uploadSizes[p]);
    for (int level = 0; level < MipLevels; ++level)
      EXPECT_TRUE(levelBytes(GL_TEXTURE_2D_ARRAY_EXT, level, planes[p].format) == expected[p][level]) << "level " << level;
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_REPEAT);
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, 0);

}

// What the next frame's centre point is lit with, and what the next draw
// of the progress screen or the immediate path finds, after frames of each
// renderer.
struct LeftState {
  GLfloat normal[4];
  GLfloat texCoord[3][4];
  GLint activeUnit;
  GLint matrixMode;
  GLfloat textureMatrix[2][16];
  GLfloat modelview[16];
  GLint program;
  GLint arrayBuffer;
  GLboolean vertexArray;
  GLboolean normalArray;
  GLboolean fragmentProgram;
  GLint boundColourLevelZero[4];

  bool operator==(const LeftState& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

LeftState leftState() {
  LeftState s;
  std::memset(&s, 0, sizeof s);
  glGetFloatv(GL_CURRENT_NORMAL, s.normal);
  s.activeUnit = integer(GL_ACTIVE_TEXTURE);
  for (int unit = 0; unit < 3; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texCoord[unit]);
    if (unit < 2) glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix[unit]);
  }
  // The colour texture bound on unit 0: its first texel and size, names
  // being each renderer's own.
  glActiveTexture(GL_TEXTURE0);
  uint8_t texel[64 * 64 * 4];
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  for (int c = 0; c < 4; ++c) s.boundColourLevelZero[c] = texel[c];
  glActiveTexture(static_cast<GLenum>(s.activeUnit));
  s.matrixMode = integer(GL_MATRIX_MODE);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  s.program = integer(GL_CURRENT_PROGRAM);
  s.arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
  s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
  s.normalArray = glIsEnabled(GL_NORMAL_ARRAY);
  s.fragmentProgram = glIsEnabled(GL_FRAGMENT_PROGRAM_ARB);
  return s;
}

LeftState stateAfterFrames(RendererKind kind) {
  test_support::GlContext context(64, 64, kind);
  City& city = madeCity(context.renderer(), {6, 7});
  context.renderer().cityMade(city);
  context.renderer().drawFrame(city, Camera{10, 20, 30, 1, 2, -300});
  context.renderer().drawFrame(city, Camera{-5, 2, 1, 0, 0, -200});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  return leftState();
}

TEST(RetainedRenderer, AFrameLeavesWhatAnImmediateFrameLeaves) {
  const LeftState immediate = stateAfterFrames(RendererKind::Immediate);
  const LeftState retained = stateAfterFrames(RendererKind::Retained);
  EXPECT_EQ(std::memcmp(immediate.normal, retained.normal, sizeof immediate.normal), 0) << "normal";
  EXPECT_EQ(std::memcmp(immediate.texCoord, retained.texCoord, sizeof immediate.texCoord), 0)
      << "texture coordinates";
  EXPECT_EQ(immediate.activeUnit, retained.activeUnit);
  EXPECT_TRUE(immediate == retained);
  EXPECT_EQ(retained.program, 0) << "the GLSL program left in use";
  EXPECT_FALSE(retained.vertexArray);
  EXPECT_TRUE(retained.fragmentProgram);
}

// Frames of a city with no buildings draw the sky and the centre point, as
// the immediate renderer's do, and give nothing to draw from.
TEST(RetainedRenderer, AnEmptyCityHasNothingToDrawFrom) {
  test_support::GlContext context(64, 64, RendererKind::Retained);
  City& city = test_support::keep(new City());
  context.renderer().cityMade(city);
  context.renderer().drawFrame(city, Camera{});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(context.retainedRenderer().layers().empty());
}

}  // namespace
