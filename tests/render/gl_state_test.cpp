// The render state, the entry points and the fragment program as a real
// Mesa context reports them once the immediate renderer is set up on it,
// each against the value it is set to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "camera/camera.h"
#include "city/city.h"
#include "render/fragment_program.h"
#include "render/gl_api.h"
#include "render/gl_context.h"
#include "support/gl_context.h"
#include "support/probes.h"
#include "support/scripted_window.h"

namespace {

void expectFloats(GLenum light, GLenum parameter, const GLfloat (&expected)[4], const char* what) {
  GLfloat actual[4] = {-9, -9, -9, -9};
  if (light == GL_FRONT || light == GL_BACK)
    glGetMaterialfv(light, parameter, actual);
  else
    glGetLightfv(light, parameter, actual);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(actual[i], expected[i]) << what << "[" << i << "]";
}

class RenderState : public ::testing::Test {
 protected:
  test_support::GlContext context;
};

// What everything is drawn under, as the program describes it: depth test,
// lighting with light 0 and colour material off, 2D texturing on unit 0,
// blending, alpha test, line smoothing and the fragment program, all set
// once and never disabled, so still in force after a progress screen and a
// frame have been drawn.
TEST_F(RenderState, TheSharedStateIsInForceAndStaysSoThroughProgressAndFrames) {
  struct Case {
    GLenum capability;
    GLboolean enabled;
    const char* name;
  };
  const Case described[] = {
      {GL_DEPTH_TEST, GL_TRUE, "depth test"},
      {GL_LIGHTING, GL_TRUE, "lighting"},
      {GL_LIGHT0, GL_TRUE, "light 0"},
      {GL_LIGHT1, GL_FALSE, "no light but light 0"},
      {GL_COLOR_MATERIAL, GL_FALSE, "colour material off: the lit colour reaches the program"},
      {GL_TEXTURE_2D, GL_TRUE, "2D texturing on unit 0"},
      {GL_BLEND, GL_TRUE, "blending"},
      {GL_ALPHA_TEST, GL_TRUE, "alpha test"},
      {GL_LINE_SMOOTH, GL_TRUE, "line smoothing"},
      {GL_FRAGMENT_PROGRAM_ARB, GL_TRUE, "the fragment program"},
  };
  const auto expectInForce = [&](const char* after) {
    // Binding a surface leaves unit 1 active; 2D texturing is unit 0's.
    glActiveTexture(GL_TEXTURE0_ARB);
    for (const Case& c : described) EXPECT_EQ(glIsEnabled(c.capability), c.enabled) << c.name << " " << after;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << after;
  };
  expectInForce("once the context is made");
  context.renderer().drawProgress(0.5f);
  context.present();
  expectInForce("after a progress screen");
  City city;
  context.renderer().drawFrame(city, Camera{});
  context.present();
  expectInForce("after a frame");
}

// The functions the description names, and what each means for a fragment.
TEST_F(RenderState, DepthAlphaAndBlendFunctionsAreTheDescribedOnes) {
  struct Case {
    GLenum query;
    GLint expected;
    const char* meaning;
  };
  const Case described[] = {
      {GL_DEPTH_FUNC, GL_LESS, "depth: the GL's initial function, nearer fragments win"},
      {GL_ALPHA_TEST_FUNC, GL_ALWAYS, "alpha test: the GL's initial function, every fragment passes"},
      {GL_BLEND_SRC, GL_SRC_ALPHA, "blend source: an alpha of 1 replaces the destination"},
      {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA, "blend destination"},
      {GL_SHADE_MODEL, GL_SMOOTH, "smooth shading"},
      {GL_POLYGON_SMOOTH_HINT, GL_NICEST, "polygon smoothing hint"},
      {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST, "perspective correction hint"},
      {GL_FOG_HINT, GL_NICEST, "fog hint"},
      // The first switch of units comes with the first surface bound.
      {GL_ACTIVE_TEXTURE_ARB, GL_TEXTURE0_ARB, "unit 0 active once the context is made"},
  };
  for (const Case& c : described) {
    GLint value = -1;
    glGetIntegerv(c.query, &value);
    EXPECT_EQ(value, c.expected) << c.meaning;
  }
  GLint polygonMode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_FILL) << "front faces filled";
  EXPECT_EQ(polygonMode[1], GL_FILL) << "back faces filled";
  GLfloat clearDepth = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  EXPECT_EQ(clearDepth, 1.0f) << "depth cleared to the far plane";
}

TEST_F(RenderState, LightZeroAndTheMaterialShareTheArrays) {
  const GLfloat ambient[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  expectFloats(GL_LIGHT0, GL_AMBIENT, ambient, "light ambient");
  expectFloats(GL_LIGHT0, GL_DIFFUSE, diffuse, "light diffuse");
  expectFloats(GL_LIGHT0, GL_SPECULAR, specular, "light specular");
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    expectFloats(face, GL_AMBIENT, ambient, "material ambient");
    expectFloats(face, GL_DIFFUSE, diffuse, "material diffuse");
    expectFloats(face, GL_SPECULAR, specular, "material specular");
  }
}

// Stored with the identity modelview, the position reads back unchanged in
// eye coordinates: the double sin and cos rounded to float (the float
// versions differ in the last place for y).
TEST_F(RenderState, LightPositionIsTheDoubleSineAndCosineRoundedToFloat) {
  const double third = 1.0471975511965976;
  const GLfloat expected[4] = {0.0f, static_cast<GLfloat>(-std::sin(third)),
                               static_cast<GLfloat>(std::cos(third)), 0.0f};
  EXPECT_EQ(expected[2], 0.5f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lightPosition[i], expected[i]) << i;
  expectFloats(GL_LIGHT0, GL_POSITION, expected, "light position");
}

TEST_F(RenderState, EntryPointsAreTheContextsOwn) {
  const ExtensionEntryPoints& e = context.immediateRenderer().entryPoints();
  const std::pair<const char*, void*> stored[] = {
      {"glMultiTexCoord3fARB", reinterpret_cast<void*>(e.glMultiTexCoord3fARB)},
      {"glActiveTextureARB", reinterpret_cast<void*>(e.glActiveTextureARB)},
      {"glMultiTexCoord2fARB", reinterpret_cast<void*>(e.glMultiTexCoord2fARB)},
      {"glMultiTexCoord2fvARB", reinterpret_cast<void*>(e.glMultiTexCoord2fvARB)},
      {"glGenProgramsARB", reinterpret_cast<void*>(e.glGenProgramsARB)},
      {"glBindProgramARB", reinterpret_cast<void*>(e.glBindProgramARB)},
      {"glProgramStringARB", reinterpret_cast<void*>(e.glProgramStringARB)},
  };
  for (const auto& [name, entryPoint] : stored) {
    EXPECT_NE(entryPoint, nullptr) << name;
    EXPECT_EQ(entryPoint, context.window().procAddress(name)) << name;
  }
}

TEST_F(RenderState, ProgramIsBoundAndLoadedWithoutError) {
  GLint errorPosition = 0;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
  EXPECT_EQ(errorPosition, -1);
  const GLuint programName = context.immediateRenderer().program();
  EXPECT_NE(programName, 0u);
  auto getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVARBPROC>(
      context.window().procAddress("glGetProgramivARB"));
  ASSERT_NE(getProgramiv, nullptr);
  GLint value = 0;
  getProgramiv(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &value);
  EXPECT_EQ(static_cast<GLuint>(value), programName);
  getProgramiv(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_LENGTH_ARB, &value);
  EXPECT_EQ(value, static_cast<GLint>(bumpProgramLength));
  getProgramiv(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_UNDER_NATIVE_LIMITS_ARB, &value);
  EXPECT_EQ(value, GL_TRUE);
}

TEST_F(RenderState, SwapsAreCountedAndTheFrameReadsBackAfterTheSwap) {
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  test_support::Pixels beforeSwap;
  context.beforeSwap() = [&] { beforeSwap = context.readPixels(); };
  context.window().swapBuffers();
  EXPECT_EQ(context.swapCount(), 1);
  const test_support::Pixels afterSwap = context.readPixels();
  ASSERT_EQ(beforeSwap.width, 64);
  ASSERT_EQ(beforeSwap.height, 64);
  EXPECT_EQ(beforeSwap.rgba, afterSwap.rgba);
  const test_support::Rgba corner = afterSwap.at(63, 0);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.g, 255);
  EXPECT_EQ(corner.b, 0);
  EXPECT_EQ(test_support::readPixels(GL_FRONT).rgba, afterSwap.rgba);
}

}  // namespace

namespace {

// Size events set the viewport to the drawable the window reports, whatever
// the event says; a minimised window's zero height gives a zero height.
TEST(Viewport, SizeEventsAndShowingSetItToTheWholeDrawable) {
  test_support::GlContext context;
  test_support::ScriptedWindow window;
  InputState input;
  const platform::DrawableSize sizes[] = {{800, 600}, {640, 0}, {1, 1}, {1280, 720}};
  for (const platform::DrawableSize& size : sizes) {
    window.size = size;
    EXPECT_EQ(windowProc(window, input, {platform::EventKind::Size, 0}), 1);
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], size.width);
    EXPECT_EQ(viewport[3], size.height);
  }
  window.size = {320, 200};
  showWindow(window, input);
  EXPECT_EQ(window.calls, std::vector<std::string>{"show"});
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 320);
  EXPECT_EQ(viewport[3], 200);
}

}  // namespace
