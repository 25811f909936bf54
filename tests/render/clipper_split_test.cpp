// What the retained renderer relies on from Mesa's draw module, held in a
// real context: a quad drawn with no vertex of its draw outside the clip
// volume becomes (0, 1, 2) and (0, 2, 3); one whose draw has a vertex
// outside goes through the clipper and becomes (0, 1, 3) and (1, 2, 3); and
// indexed triangles cut the second way draw the same pixels wherever the
// draw's other vertices lie. A Mesa that changes this fails here first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/gl_api.h"
#include "render/quad_split.h"
#include "support/gl_context.h"
#include "support/probes.h"

namespace {

constexpr int Size = 64;

// A square in the middle of the window; only corner 1 is red. Inside the
// triangle (0, 2, 3) no red reaches a pixel; inside (0, 1, 3) it does.
constexpr Float3 Square[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
// A square reaching past x = w, drawn in the same draw to send it through
// the clipper; it covers none of the probed pixel.
constexpr Float3 Beyond[4] = {{0.8f, -0.9f, 0}, {1.5f, -0.9f, 0}, {1.5f, -0.8f, 0}, {0.8f, -0.8f, 0}};
// (-0.2, 0.1): left of the 0-2 diagonal, below the 1-3 one.
constexpr int ProbeX = 25;
constexpr int ProbeYFromTop = Size - 1 - 35;

// Both matrices the identity, as the test draws.
ClipTransform identityTransform() {
  constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return clipTransform(Identity, Identity);
}

void sendQuad(const Float3 (&corners)[4]) {
  for (int j = 0; j < 4; ++j) {
    glColor3f(j == 1 ? 1.0f : 0.0f, 0.0f, 0.0f);
    glVertex3fv(&corners[j].x);
  }
}

class ClipperSplit : public ::testing::Test {
 protected:
  // Plain interpolated colour: no program, light, texture or depth.
  void SetUp() override {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override { glPopAttrib(); }

  // The red at the probe once `draw` has drawn on a black window.
  int redAtProbe(void (*draw)()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    return context.readPixels().at(ProbeX, ProbeYFromTop).r;
  }

  test_support::GlContext context{Size, Size};
};

TEST_F(ClipperSplit, AQuadDrawWithNoVertexOutsideIsCutAlongZeroTwo) {
  const int red = redAtProbe([] {
    glBegin(GL_QUADS);
    sendQuad(Square);
    glEnd();
  });
  EXPECT_EQ(red, 0) << "Mesa no longer cuts an unclipped quad into (0, 1, 2) and (0, 2, 3)";
  EXPECT_EQ(quadSplit(identityTransform(), Square, 4), QuadSplit::Unclipped);
}

TEST_F(ClipperSplit, AQuadDrawWithAVertexOutsideIsCutAlongOneThree) {
  const int red = redAtProbe([] {
    glBegin(GL_QUADS);
    sendQuad(Square);
    sendQuad(Beyond);
    glEnd();
  });
  EXPECT_GT(red, 40) << "Mesa no longer cuts the quads of a clipped draw into (0, 1, 3) and (1, 2, 3)";
  const Float3 both[8] = {Square[0], Square[1], Square[2], Square[3], Beyond[0], Beyond[1], Beyond[2], Beyond[3]};
  EXPECT_EQ(quadSplit(identityTransform(), both, 8), QuadSplit::Clipped);
}

// The retained renderer draws a clipped building's triangles in a draw that
// may have no vertex outside: its pixels must be those of the clipped quad
// draw.
TEST_F(ClipperSplit, IndexedTrianglesCutAlongOneThreeDrawWhatTheClippedQuadDraws) {
  const auto clippedQuad = [] {
    glBegin(GL_QUADS);
    sendQuad(Square);
    sendQuad(Beyond);
    glEnd();
  };
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  clippedQuad();
  const test_support::Pixels quads = context.readPixels();

  glClear(GL_COLOR_BUFFER_BIT);
  const float colours[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  glVertexPointer(3, GL_FLOAT, 0, Square);
  glColorPointer(3, GL_FLOAT, 0, colours);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  uint32_t indices[6];
  appendQuadTriangles(QuadSplit::Clipped, 0, indices);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  // The square is all the indexed draw has; the clipped draw's second
  // quad is drawn too, over pixels of its own.
  glBegin(GL_QUADS);
  sendQuad(Beyond);
  glEnd();
  const test_support::Pixels triangles = context.readPixels();
  EXPECT_EQ(triangles.rgba, quads.rgba);
  EXPECT_GT(triangles.at(ProbeX, ProbeYFromTop).r, 40);
}

}  // namespace
