// Surface textures uploaded and bound in a real offscreen Mesa context, as
// generation does with each one it paints: what the GL holds afterwards,
// read back from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "render/gl_api.h"
#include "render/surface_upload.h"
#include "support/gl_context.h"
#include "texture/surface_texture.h"

namespace {

// Packed with red in the lowest byte by the test of means below, which reads channel c at bit 8 *
// c.
const PackedColour BaseColour = packColour(170, 90, 60, 255);
constexpr int MipLevels = 7;  // 64, 32, ..., 1
// The gap between neighbouring values of an 8-bit channel once it is read back as a float from 0
// to 1.
constexpr float OneStep = 1.0f / 255.0f;

struct Design {
  SurfaceKind kind;
  int style;
};
// Tests pick from this table by index, so its order matters: designs[1] is a side of style 2,
// designs[3] a cap of style 1. New entries belong at the end.
const Design designs[] = {{SurfaceKind::Side, 1}, {SurfaceKind::Side, 2}, {SurfaceKind::Side, 3},
                          {SurfaceKind::Cap, 1},  {SurfaceKind::Cap, 2},  {SurfaceKind::Cap, 3}};

// A surface painted in memory, and the names of its textures once uploaded
// and bound.
struct Uploaded {
  // Kept beside the names so that a test can compare what the GL returns with the planes that were
  // painted.
  std::unique_ptr<SurfaceTexture> texture;
  SurfaceNames names;
};

// Needs a current context. The seed starts a fresh generator, so a surface does not depend on
// those painted before it. Binding comes last, which leaves unit 1 active for the caller.
Uploaded uploaded(const ExtensionEntryPoints& gl, unsigned seed, Design design) {
  RandomGenerator random(seed);
  Uploaded made;
  made.texture = std::make_unique<SurfaceTexture>(SurfaceDesign{design.kind, design.style, BaseColour}, random);
  made.names = uploadSurface(*made.texture);
  bindSurface(gl, made.names);
  return made;
}

GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Binding and enable state of one unit; leaves unit 1 active again.
struct UnitState {
  GLint boundTexture;
  bool enabled;
};
// Both queries answer for the active unit, so the switch has to come first. The return to unit 1
// means a caller must check the active unit before calling this.
UnitState unitState(GLenum unit) {
  glActiveTexture(unit);
  const UnitState state{integer(GL_TEXTURE_BINDING_2D), glIsEnabled(GL_TEXTURE_2D) == GL_TRUE};
  glActiveTexture(GL_TEXTURE1_ARB);
  return state;
}

// Reads the 2D texture bound on the active unit, so bind the texture in question first.
GLint parameter(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

GLint levelSize(int level, GLenum name) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
  return value;
}

// GoogleTest builds a new fixture for each test, so texture names and GL state do not carry over
// from one to the next. The method hides the free function of the same name, hence the leading ::
// in its body.
class SurfaceTextureInContext : public ::testing::Test {
 protected:
  Uploaded uploaded(unsigned seed, Design design) { return ::uploaded(context.entryPoints(), seed, design); }

  test_support::GlContext context;
};

TEST_F(SurfaceTextureInContext, LeavesItsTexturesBoundOnBothUnitsAndUnitOneActive) {
  const SurfaceNames first = uploaded(3, designs[0]).names;
  const SurfaceNames second = uploaded(4, designs[4]).names;
  EXPECT_NE(first.colour, 0u);
  EXPECT_NE(first.normal, 0u);
  EXPECT_NE(first.colour, first.normal);

  // Checked before unitState, which makes unit 1 active itself and would hide a wrong unit here.
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
  const UnitState unit0 = unitState(GL_TEXTURE0_ARB);
  const UnitState unit1 = unitState(GL_TEXTURE1_ARB);
  EXPECT_EQ(unit0.boundTexture, GLint(second.colour));
  EXPECT_EQ(unit1.boundTexture, GLint(second.normal));
  EXPECT_TRUE(unit0.enabled);
  EXPECT_TRUE(unit1.enabled);

  // The second surface is bound by now, so finding the first one's names again shows that
  // bindSurface replaces both bindings without a new upload.
  bindSurface(context.entryPoints(), first);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
  EXPECT_EQ(unitState(GL_TEXTURE0_ARB).boundTexture, GLint(first.colour));
  EXPECT_EQ(unitState(GL_TEXTURE1_ARB).boundTexture, GLint(first.normal));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SurfaceTextureInContext, LevelZeroHoldsTheFlippedColoursAndTheEncodedNormals) {
  for (const Design& design : designs) {
    const Uploaded made = uploaded(8, design);
    const SurfaceTexture* texture = made.texture.get();
    std::vector<PackedColour> colours(TexelCount);
    // Unit 1 is active after the upload, so this takes the place of the normal texture there; the
    // read below follows the active unit.
    glBindTexture(GL_TEXTURE_2D, made.names.colour);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    // The plane is an array, so sizeof spans all its texels and the comparison is exact to the
    // byte.
    EXPECT_EQ(std::memcmp(colours.data(), texture->colourPlane(), sizeof texture->colourPlane()), 0)
        << "kind " << int(design.kind) << " style " << design.style;

    std::vector<Float3> normals(TexelCount);
    glBindTexture(GL_TEXTURE_2D, made.names.normal);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, normals.data());
    // The largest error over all texels and components, so that a bad texture gives one failure
    // with one figure. GL_FLOAT reads come back from 0 to 1, the same encoded form the plane
    // holds.
    float worst = 0.0f;
    for (int i = 0; i < TexelCount; ++i) {
      const Float3 want = texture->normalPlane()[i];
      worst = std::max({worst, std::fabs(normals[i].x - want.x), std::fabs(normals[i].y - want.y),
                        std::fabs(normals[i].z - want.z)});
    }
    EXPECT_LE(worst, OneStep) << "kind " << int(design.kind) << " style " << design.style;
  }
}

TEST_F(SurfaceTextureInContext, BothTexturesHaveFullMipChainsAndTrilinearRepeat) {
  const SurfaceNames names = uploaded(5, designs[1]).names;
  for (GLuint name : {names.colour, names.normal}) {
    glBindTexture(GL_TEXTURE_2D, name);
    for (int level = 0; level < MipLevels; ++level) {
      // Halving by shift: level 0 is 64 wide, level 3 is 64 >> 3 = 8, level 6 is 1.
      EXPECT_EQ(levelSize(level, GL_TEXTURE_WIDTH), TextureSize >> level) << "level " << level;
      EXPECT_EQ(levelSize(level, GL_TEXTURE_HEIGHT), TextureSize >> level) << "level " << level;
    }
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
  }
  // The colour texture keeps its alpha channel, the normal texture has none.
  glBindTexture(GL_TEXTURE_2D, names.colour);
  EXPECT_GT(levelSize(0, GL_TEXTURE_ALPHA_SIZE), 0);
  glBindTexture(GL_TEXTURE_2D, names.normal);
  EXPECT_EQ(levelSize(0, GL_TEXTURE_ALPHA_SIZE), 0);
}

TEST_F(SurfaceTextureInContext, TheSmallestLevelIsTheMeanOfThePlane) {
  const Uploaded made = uploaded(6, designs[2]);
  // Summed in double and divided at the end, so the reference mean carries no 8-bit rounding of
  // its own.
  double sum[4] = {};
  for (PackedColour texel : made.texture->colourPlane())
    for (int c = 0; c < 4; ++c) sum[c] += (texel >> (8 * c)) & 0xFF;
  uint8_t smallest[4];
  glBindTexture(GL_TEXTURE_2D, made.names.colour);
  glGetTexImage(GL_TEXTURE_2D, MipLevels - 1, GL_RGBA, GL_UNSIGNED_BYTE, smallest);
  // Six reductions lead from 64 to 1; if each rounds by up to half a step, the drift can reach 6 *
  // 0.5 = 3, which is the tolerance.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(smallest[c], sum[c] / TexelCount, 3.0) << "channel " << c;
}

TEST_F(SurfaceTextureInContext, UploadSetsModulateOnTheActiveUnit) {
  glActiveTexture(GL_TEXTURE1_ARB);
  // GL_MODULATE is the GL's initial mode, so without a different one set first the test would pass
  // even if the upload set nothing.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  uploaded(9, designs[3]);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_MODULATE);
}

}  // namespace
