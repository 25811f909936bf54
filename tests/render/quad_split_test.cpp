// Which triangles a quad draw becomes, worked out in memory from the clip
// transform and the corners, as Mesa's clipper would decide it.
#include "render/quad_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The frame's square frustum (near 1, far 8192), column by column.
constexpr float Frustum[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -8193.0f / 8191.0f, -1,
                               0, 0, -2 * 8192.0f / 8191.0f, 0};

const char* nameOf(QuadSplit split) {
  switch (split) {
    case QuadSplit::Hidden: return "hidden";
    case QuadSplit::Unclipped: return "unclipped";
    case QuadSplit::Clipped: return "clipped";
    case QuadSplit::Undecided: return "undecided";
  }
  return "?";
}

// A unit square in front of the eye, at x from `left`, y from -0.5 and
// depth `depth`, with one corner moved by `corner3`.
std::vector<Float3> square(float left, float depth, Float3 corner3 = {0, 0, 0}) {
  return {{left, -0.5f, depth},
          {left + 1.0f, -0.5f, depth},
          {left + 1.0f, 0.5f, depth},
          {left + corner3.x, 0.5f + corner3.y, depth + corner3.z}};
}

TEST(QuadSplit, FollowsTheCornersAgainstTheClipVolume) {
  struct Case {
    const char* what;
    const float* projection;
    std::vector<Float3> corners;
    QuadSplit expected;
  };
  const Case cases[] = {
      {"well inside the clip cube", Identity, square(-0.5f, 0.0f), QuadSplit::Unclipped},
      {"one corner past x = w", Identity, square(-0.5f, 0.0f, {1.7f, 0, 0}), QuadSplit::Clipped},
      {"every corner past x = w", Identity, square(1.5f, 0.0f), QuadSplit::Hidden},
      {"every corner past x = -w", Identity, square(-2.5f, 0.0f), QuadSplit::Hidden},
      {"past z = w, the far plane", Identity, square(-0.5f, 1.5f), QuadSplit::Hidden},
      // Outside two planes, but not all of it outside the same one: the
      // clipper cuts it, it does not drop it.
      {"spanning the cube", Identity, {{-2, 0, 0}, {2, 0, 0}, {2, 0.1f, 0}, {-2, 0.1f, 0}}, QuadSplit::Clipped},
      {"a corner on x = w", Identity, square(-0.5f, 0.0f, {1.5f, 0, 0}), QuadSplit::Undecided},
      {"a corner a hair past x = w", Identity, square(-0.5f, 0.0f, {1.5f + 1e-6f, 0, 0}), QuadSplit::Undecided},
      {"a corner a thousandth past x = w", Identity, square(-0.5f, 0.0f, {1.501f, 0, 0}), QuadSplit::Clipped},
      {"in front of the eye, in view", Frustum, square(-0.5f, -10.0f), QuadSplit::Unclipped},
      {"nearer than the near plane", Frustum, square(-0.5f, -0.5f), QuadSplit::Hidden},
      {"behind the eye", Frustum, square(-0.5f, 10.0f), QuadSplit::Hidden},
      {"through the near plane", Frustum, square(-0.5f, -10.0f, {0, 0, 9.8f}), QuadSplit::Clipped},
      {"past the far plane", Frustum, square(-0.5f, -10000.0f), QuadSplit::Hidden},
      // z and w nearly equal there: a fifth of a unit past is within the margin.
      {"just past the far plane", Frustum, square(-0.5f, -9000.0f), QuadSplit::Undecided},
  };
  for (const Case& c : cases) {
    float projection[16];
    std::copy(c.projection, c.projection + 16, projection);
    const ClipTransform transform = clipTransform(projection, Identity);
    const QuadSplit split = quadSplit(transform, c.corners.data(), c.corners.size());
    EXPECT_EQ(split, c.expected) << c.what << ": " << nameOf(split) << ", not " << nameOf(c.expected);
  }
}

// The projection applies after the modelview: a point moved by the
// modelview is then scaled by the projection, not the other way round.
TEST(QuadSplit, TheTransformIsTheProjectionTimesTheModelview) {
  const float scaleByTwo[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  const float moveXByThree[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
  const ClipTransform t = clipTransform(scaleByTwo, moveXByThree);
  // x' = 2 (x + 3): the translation lands in column 3, doubled.
  EXPECT_EQ(t.m[0], 2.0);
  EXPECT_EQ(t.m[12], 6.0);
  EXPECT_EQ(t.m[15], 1.0);
  // (0.2, 0, 0) goes to x = 6.4 > w = 1, and (-3, 0, 0) to 0.
  const Float3 moved[2] = {{-3.0f, 0, 0}, {-3.2f, 0, 0}};
  EXPECT_EQ(quadSplit(t, moved, 2), QuadSplit::Unclipped);
  const Float3 right[1] = {{0.2f, 0, 0}};
  EXPECT_EQ(quadSplit(t, right, 1), QuadSplit::Hidden);
}

TEST(QuadSplit, TrianglesOfEachSplit) {
  uint32_t unclipped[6];
  appendQuadTriangles(QuadSplit::Unclipped, 40, unclipped);
  EXPECT_EQ(std::vector<uint32_t>(unclipped, unclipped + 6), (std::vector<uint32_t>{40, 41, 42, 40, 42, 43}));
  uint32_t clipped[6];
  appendQuadTriangles(QuadSplit::Clipped, 40, clipped);
  EXPECT_EQ(std::vector<uint32_t>(clipped, clipped + 6), (std::vector<uint32_t>{40, 41, 43, 41, 42, 43}));
}

// A building's eight corners decide for both its batches.
TEST(QuadSplit, ABuildingIsJudgedByItsEightCorners) {
  Building building;
  building.buildGeometry({-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}, 0.3f);
  const ClipTransform transform = clipTransform(Identity, Identity);
  EXPECT_EQ(quadSplit(transform, building), QuadSplit::Unclipped);
  // Taller than the cube: the top lies past z = w.
  building.buildGeometry({-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}, 1.5f);
  EXPECT_EQ(quadSplit(transform, building), QuadSplit::Clipped);
}

}  // namespace
