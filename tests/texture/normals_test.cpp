/*
 * Checks how normals are derived from heights and how the colour plane is flipped. Each normal
 * comes from the height differences between a texel and its neighbours in the next column and the
 * next row, wrapping at the edges, and is stored with its components moved from -1..1 to 0..1. The
 * tests set heights, call deriveNormals and compare single texels, then make sure that neither
 * operation touches the planes it should leave alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "texel_sets.h"

namespace {

using testing_support::blankTexture;
using testing_support::texelIndex;

// A component v is stored as 0.5 + 0.5 * v, so the upright normal (0, 0, 1) becomes (0.5, 0.5, 1).
const float Flat[3] = {0.5f, 0.5f, 1.0f};
// High and Low belong to vectors with three parts of size 1, whose length is the root of 3. The
// diagonal pair belongs to those with two such parts and the root of 2.
const float High = static_cast<float>(0.5 + 0.5 / std::sqrt(3.0));
const float Low = static_cast<float>(0.5 - 0.5 / std::sqrt(3.0));
const float HighDiagonal = static_cast<float>(0.5 + 0.5 / std::sqrt(2.0));
const float LowDiagonal = static_cast<float>(0.5 - 0.5 / std::sqrt(2.0));

// Taking the array by reference fixes its length at three and lets a braced list be passed. The
// comparison allows for a few units of float rounding.
void expectNormal(const SurfaceTexture& texture, int x, int y, const float (&expected)[3]) {
  const Float3 n = texture.normalPlane()[texelIndex(x, y)];
  EXPECT_FLOAT_EQ(n.x, expected[0]) << x << "," << y;
  EXPECT_FLOAT_EQ(n.y, expected[1]) << x << "," << y;
  EXPECT_FLOAT_EQ(n.z, expected[2]) << x << "," << y;
}

TEST(DeriveNormals, LevelPlanesFaceStraightOut) {
  // Only differences in height count, so a level of 3.5 or -1 must give the same normals as 0, and
  // here exactly.
  for (float level : {0.0f, 3.5f, -1.0f}) {
    auto texture = blankTexture();
    texture->fill(packColour(1, 2, 3, 255));
    for (float& h : texture->heightPlane()) h = level;
    texture->deriveNormals();
    for (const Float3& n : texture->normalPlane()) {
      ASSERT_EQ(n.x, Flat[0]);
      ASSERT_EQ(n.y, Flat[1]);
      ASSERT_EQ(n.z, Flat[2]);
    }
  }
}

TEST(DeriveNormals, LeanAwayFromARaisedTexel) {
  auto texture = blankTexture();
  // This leaves height 2 at (10, 20) and 1 at its four neighbours. At (9, 20) the next column is
  // higher, 1 - 2 = -1, and the next row lower, 1 - 0 = 1, which gives v = (-1, 1, 1).
  texture->raise(10, 20, 2.0f);
  texture->deriveNormals();
  const struct {
    int x, y;
    float expected[3];
  } cases[] = {
      {10, 20, {High, High, High}},              // v = (1, 1, 1)
      {9, 20, {Low, High, High}},                // v = (-1, 1, 1)
      {10, 19, {High, Low, High}},               // v = (1, -1, 1)
      {11, 20, {High, High, High}},              // v = (1, 1, 1)
      {10, 21, {High, High, High}},              // v = (1, 1, 1)
      {8, 20, {LowDiagonal, 0.5f, HighDiagonal}},  // v = (-1, 0, 1)
      {10, 18, {0.5f, LowDiagonal, HighDiagonal}}, // v = (0, -1, 1)
      {9, 19, {Low, Low, High}},                 // v = (-1, -1, 1)
      {30, 40, {0.5f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) expectNormal(*texture, c.x, c.y, c.expected);
}

TEST(DeriveNormals, WrapAtTheLastColumnAndRow) {
  auto texture = blankTexture();
  // The heights are written directly because raise would lift the neighbours too, and then the
  // texels expected to be flat would lean.
  texture->heightPlane()[texelIndex(0, 5)] = 1.0f;   // seen from (63, 5)
  texture->heightPlane()[texelIndex(7, 0)] = 1.0f;   // seen from (7, 63)
  texture->deriveNormals();
  expectNormal(*texture, 63, 5, {LowDiagonal, 0.5f, HighDiagonal});
  expectNormal(*texture, 7, 63, {0.5f, LowDiagonal, HighDiagonal});
  // The texel one step before the edge looks at the still level column 63, so the lean must not
  // spread further.
  expectNormal(*texture, 62, 5, Flat);
  expectNormal(*texture, 7, 62, Flat);
}

TEST(DeriveNormals, WritesOnlyTheNormalPlane) {
  auto texture = blankTexture();
  texture->fill(packColour(10, 20, 30, 255));
  texture->raise(3, 4, 1.5f);
  auto before = blankTexture();
  *before = *texture;
  texture->deriveNormals();
  EXPECT_EQ(
      std::memcmp(texture->colourPlane(), before->colourPlane(), sizeof before->colourPlane()), 0);
  EXPECT_EQ(
      std::memcmp(texture->heightPlane(), before->heightPlane(), sizeof before->heightPlane()), 0);
}

TEST(FlipColourPlane, ReversesWholeRowsAndNothingElse) {
  auto texture = blankTexture();
  for (int y = 0; y < TextureSize; ++y)
    for (int x = 0; x < TextureSize; ++x) {
      // With x and y in the lowest two bytes no two texels share a colour, so a misplaced texel
      // cannot go unnoticed. The alpha byte varies with the row and has to move along as well.
      texture->colourPlane()[texelIndex(x, y)] = packColour(x, y, x ^ y, 200 + y % 50);
      texture->heightPlane()[texelIndex(x, y)] = static_cast<float>(y * 64 + x);
    }
  texture->deriveNormals();
  auto painted = blankTexture();
  *painted = *texture;

  texture->flipColourPlane();
  for (int y = 0; y < TextureSize; ++y)
    for (int x = 0; x < TextureSize; ++x)
      ASSERT_EQ(texture->colourPlane()[texelIndex(x, y)],
                painted->colourPlane()[texelIndex(x, 63 - y)])
          << x << "," << y;
  EXPECT_EQ(
      std::memcmp(texture->heightPlane(), painted->heightPlane(), sizeof painted->heightPlane()),
      0);
  EXPECT_EQ(
      std::memcmp(texture->normalPlane(), painted->normalPlane(), sizeof painted->normalPlane()),
      0);

  // Reversing the rows twice restores the first order, so the texture must again equal the copy in
  // each plane.
  texture->flipColourPlane();
  EXPECT_TRUE(testing_support::samePlanes(*texture, *painted));
}

}  // namespace
