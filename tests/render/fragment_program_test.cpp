// The fragment program's arithmetic on real pixels: known colour and normal
// texels, eye vector and lit primary colour, compared with
// out = (1 - s) x d, clamped, where s = n.L + n.E.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "render/fragment_program.h"
#include "render/gl_api.h"
#include "render/gl_context.h"
#include "support/gl_context.h"

namespace {

// Channels are ints from 0 to 255, narrowed to GLubyte only at upload, so the expected values
// compare with pixels in plain signed arithmetic.
struct Bytes {
  int r, g, b;
};

// Holds primary colours and eye vectors in their 0 to 1 encoding, and in expectedOutput also the
// decoded vectors, whose components run from -1 to 1.
struct Vec3 {
  double x, y, z;
};

constexpr double ByteMax = 255.0;
// One 8-bit step of slack, since the GL's float arithmetic and its conversion to bytes may round
// differently from the doubles here.
constexpr int ColourStep = 1;

// A 1 x 1 texture on `unit`, sampled the same wherever it is read.
GLuint uploadTexel(GLenum unit, Bytes texel) {
  const GLubyte rgba[4] = {static_cast<GLubyte>(texel.r), static_cast<GLubyte>(texel.g),
                           static_cast<GLubyte>(texel.b), 255};
  GLuint name = 0;
  // The unit is chosen before the bind, because a binding belongs to the active unit. The texture
  // stays bound there for the draw, and the caller deletes the name.
  glActiveTexture(unit);
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return name;
}

// With the normal facing away from light 0 the diffuse and specular terms
// vanish and the lit colour is the ambient part alone: the scene ambient
// times the material's 0.8 plus light 0's 0.8 times 0.8. Choosing the scene
// ambient therefore chooses the primary colour.
Vec3 setPrimaryColour(Vec3 primary) {
  const double lightTimesMaterial = 0.8 * 0.8;
  const double material = 0.8;
  // Solves 0.8 x ambient + 0.64 = primary for each channel. A primary of 0.4 gives (0.4 - 0.64) /
  // 0.8 = -0.3, so dark colours need a negative ambient.
  const GLfloat sceneAmbient[4] = {static_cast<GLfloat>((primary.x - lightTimesMaterial) / material),
                                   static_cast<GLfloat>((primary.y - lightTimesMaterial) / material),
                                   static_cast<GLfloat>((primary.z - lightTimesMaterial) / material),
                                   1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
  auto lit = [&](GLfloat ambient) {
    // Repeats the sum from the ambient as rounded to float, then clamps it as the GL clamps a lit
    // colour. The caller gets the colour the program receives, not the one asked for.
    const double value = static_cast<double>(static_cast<GLfloat>(0.8f * ambient)) + 0.64;
    return std::clamp(value, 0.0, 1.0);
  };
  return {lit(sceneAmbient[0]), lit(sceneAmbient[1]), lit(sceneAmbient[2])};
}

// A quad over the whole viewport, its normal opposite light 0's direction.
void drawQuad(Vec3 eye) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The quads of all cases lie at the same depth, so a depth value left by the case before could
  // reject this one.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_QUADS);
  // Normal and texture coordinates are current state that each glVertex3f copies, so they must
  // come before the corners. All four corners share them, which keeps the eye vector constant over
  // the quad.
  glNormal3f(-lightPosition[0], -lightPosition[1], -lightPosition[2]);
  glMultiTexCoord2f(GL_TEXTURE0_ARB, 0.5f, 0.5f);
  glMultiTexCoord2f(GL_TEXTURE1_ARB, 0.5f, 0.5f);
  glMultiTexCoord3f(GL_TEXTURE2_ARB, static_cast<GLfloat>(eye.x),
                                  static_cast<GLfloat>(eye.y), static_cast<GLfloat>(eye.z));
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
}

// The documented formula, from the texels as the GL holds them.
Bytes expectedOutput(Bytes bump, Bytes detail, Vec3 primary, Vec3 eye) {
  // The normal's decoding is reversed: byte 255 becomes -1 and byte 0 becomes +1, while light and
  // eye decode as 2v - 1.
  const Vec3 n = {1 - 2 * bump.r / ByteMax, 1 - 2 * bump.g / ByteMax, 1 - 2 * bump.b / ByteMax};
  const Vec3 light = {2 * primary.x - 1, 2 * primary.y - 1, 2 * primary.z - 1};
  const Vec3 view = {2 * eye.x - 1, 2 * eye.y - 1, 2 * eye.z - 1};
  // In the first case n is -1 throughout, light -0.2 throughout and view (0, 0, 0.2), so s = 0.6 -
  // 0.2 = 0.4 and a detail of 200 comes out as 0.6 x 200 = 120.
  const double s = n.x * light.x + n.y * light.y + n.z * light.z + n.x * view.x + n.y * view.y +
                   n.z * view.z;
  auto out = [&](int d) {
    return static_cast<int>(std::lround(std::clamp((1 - s) * d / ByteMax, 0.0, 1.0) * ByteMax));
  };
  return {out(detail.r), out(detail.g), out(detail.b)};
}

TEST(BumpProgram, TextIsThirtyEightLinesEachEndedByCrLf) {
  const std::string text(bumpProgramText, bumpProgramLength);
  // Equal lengths mean that the stated length leaves out the terminator and that no zero byte cuts
  // the text short.
  EXPECT_EQ(bumpProgramLength, std::strlen(bumpProgramText));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 38);
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << "line feed at byte " << at;
  EXPECT_EQ(text.rfind("\r\n"), text.size() - 2);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_EQ(text.rfind("!!ARBfp1.0\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nEND\r\n# 14 instructions, 3 R-regs\r\n"), std::string::npos);
}

TEST(BumpProgram, OutputIsOneMinusSTimesTheDetailTexelClamped) {
  struct Case {
    const char* name;
    Bytes bump, detail;
    Vec3 primary, eye;
  };
  // The flat normal case picks light and view that cancel, so s stays near 0 although byte 128
  // decodes to about -0.004, not 0. In the second case 1 - s is 2.8: 50 and 90 become 140 and 252,
  // and only 100 is clamped.
  const Case cases[] = {
      {"s = 0.4: darkened", {255, 255, 255}, {200, 100, 50}, {0.4, 0.4, 0.4}, {0.5, 0.5, 0.6}},
      {"s < 0: brightened and clamped", {255, 255, 255}, {50, 90, 100}, {0.8, 0.8, 0.8},
       {0.5, 0.5, 0.5}},
      {"s > 1: clamped to black", {0, 0, 0}, {255, 255, 255}, {0.8, 0.8, 0.8}, {0.5, 0.5, 0.5}},
      {"flat normal texel: s near 0", {128, 128, 128}, {10, 128, 240}, {1.0, 0.0, 0.7},
       {0.0, 1.0, 0.3}},
      {"mixed signs per component", {255, 0, 64}, {180, 180, 180}, {0.3, 0.6, 0.9},
       {0.7, 0.4, 0.55}},
      {"eye vector alone", {128, 128, 0}, {120, 60, 240}, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.2}},
  };
  // Comes before any GL call, which needs a current context, and serves every case.
  test_support::GlContext context(16, 16);
  for (const Case& c : cases) {
    const GLuint bump = uploadTexel(GL_TEXTURE1_ARB, c.bump);
    const GLuint detail = uploadTexel(GL_TEXTURE0_ARB, c.detail);
    const Vec3 primary = setPrimaryColour(c.primary);
    drawQuad(c.eye);
    // GL errors stay recorded until read, so this also catches one from the uploads or the ambient
    // setting.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    const test_support::Pixels pixels = context.readPixels();
    const Bytes expected = expectedOutput(c.bump, c.detail, primary, c.eye);
    // The middle and two opposite corners of the 16 x 16 window, which also shows that the quad
    // covers it.
    for (auto [x, y] : {std::pair{8, 8}, std::pair{0, 0}, std::pair{15, 15}}) {
      const test_support::Rgba got = pixels.at(x, y);
      EXPECT_NEAR(got.r, expected.r, ColourStep) << c.name << " at " << x << "," << y;
      EXPECT_NEAR(got.g, expected.g, ColourStep) << c.name << " at " << x << "," << y;
      EXPECT_NEAR(got.b, expected.b, ColourStep) << c.name << " at " << x << "," << y;
      EXPECT_EQ(got.a, 255) << c.name;
    }
    glDeleteTextures(1, &bump);
    glDeleteTextures(1, &detail);
  }
}

}  // namespace
