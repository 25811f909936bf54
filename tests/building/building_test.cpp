/*
 * Pins the shape, normals and texture repeats of a Building, and the random choices made when one
 * is constructed. The geometry tests go through geometryOf, which fills a default Building from
 * four corners and a height and needs no generator. The choice tests pick a seed whose first draw
 * has a known remainder, then check both the result and the number of draws spent. The last test
 * replays a whole construction step by step from the same seed, so the order of the draws is held
 * as well as their outcome.
 */
#include "building/building.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/draws.h"
#include "support/kept.h"
#include "support/surfaces.h"
#include "texture/surface_texture.h"

namespace {

using test_support::seedWhoseFirstDrawIs;

// Corner order matters: side k runs between corners k and k + 1, wrapping after 3, and the
// direction of travel decides which way its normal faces.
struct Lot {
  Point2 c[4];
  float height;
};

Building geometryOf(const Lot& lot) {
  Building building;
  building.buildGeometry(lot.c[0], lot.c[1], lot.c[2], lot.c[3], lot.height);
  return building;
}

void expectNear(Float3 actual, Float3 expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Exact, unlike expectNear, except that -0 and 0 compare equal.
void expectEqual(Float3 actual, Float3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

void expectEqual(Point2 actual, Point2 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
}

// The same 25 by 25 square walked both ways: clockwise seen from above here, counter-clockwise in
// ReversedExample.
const Lot WorkedExample = {{{0, 0}, {0, 25}, {25, 25}, {25, 0}}, 45.0f};
const Lot ReversedExample = {{{25, 0}, {25, 25}, {0, 25}, {0, 0}}, 45.0f};

TEST(BuildingGeometry, WorkedExampleCornersRepeatsAndNormals) {
  const Building b = geometryOf(WorkedExample);
  for (int i = 0; i < 4; ++i) {
    expectEqual(b.bottom[i], {WorkedExample.c[i].x, WorkedExample.c[i].y, 0.0f});
    expectEqual(b.top[i], {WorkedExample.c[i].x, WorkedExample.c[i].y, 45.0f});
  }
  // Repeats are tiles of 10 units rounded up: a side of 25 gives 2.5, so 3 across, and a height of
  // 45 gives 4.5, so 5 up.
  for (int k = 0; k < 4; ++k) {
    expectEqual(b.sideTexCoord[k][0], {0, 0});
    expectEqual(b.sideTexCoord[k][1], {3, 0});
    expectEqual(b.sideTexCoord[k][2], {3, 5});
    expectEqual(b.sideTexCoord[k][3], {0, 5});
  }
  // Side 0 runs from (0, 0) to (0, 25), and its left-hand perpendicular points to -x, away from
  // the square.
  const Float3 outward[4] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
  for (int k = 0; k < 4; ++k) expectNear(b.sideNormal[k], outward[k]);
  expectEqual(b.upNormal, {0, 0, 1});
  expectEqual(b.downNormal, {0, 0, -1});
}

TEST(BuildingGeometry, SideZeroQuadRunsFromTheNextCornerBack) {
  const Building b = geometryOf(WorkedExample);
  // The quad starts at corner 1, goes along the ground to corner 0, then up and back along the
  // top.
  const Float3 quad[4] = {{0, 25, 0}, {0, 0, 0}, {0, 0, 45}, {0, 25, 45}};
  for (int j = 0; j < 4; ++j) expectEqual(b.sideVertex(0, j), quad[j]);
  // Side 3 closes the box: from corner 0 back to corner 3.
  expectEqual(b.sideVertex(3, 0), {0, 0, 0});
  expectEqual(b.sideVertex(3, 1), {25, 0, 0});
}

// The normal is the left-hand perpendicular: out of a box whose corners run
// clockwise seen from above, into one whose corners run the other way.
TEST(BuildingGeometry, NormalsFaceOutForClockwiseCornersAndInForTheReverse) {
  struct Case {
    const Lot* lot;
    double sign;
  };
  for (const Case& c : {Case{&WorkedExample, +1.0}, Case{&ReversedExample, -1.0}}) {
    const Building b = geometryOf(*c.lot);
    for (int k = 0; k < 4; ++k) {
      const Float3 p = b.bottom[k];
      const Float3 q = b.bottom[(k + 1) % 4];
      // The square's centre is (12.5, 12.5), so this is the way from the centre to the side's
      // midpoint. Its dot product with a unit normal is +12.5 facing out and -12.5 facing in: side
      // 0 of the clockwise lot gives (-12.5, 0) and (-1, 0), hence +12.5.
      const double fromCentreX = (p.x + q.x) / 2.0 - 12.5;
      const double fromCentreY = (p.y + q.y) / 2.0 - 12.5;
      const double facing = b.sideNormal[k].x * fromCentreX + b.sideNormal[k].y * fromCentreY;
      EXPECT_NEAR(facing, c.sign * 12.5, 1e-4) << "side " << k;
      EXPECT_EQ(b.sideNormal[k].z, 0.0f);
    }
  }
}

// A single-precision atan2/cos/sin pair lands an ulp or two off here.
TEST(BuildingGeometry, DiagonalNormalIsTheDoublePrecisionPerpendicular) {
  // Side 0 runs along (3, 4), length 5, so its left-hand perpendicular is (-4, 3) / 5. The
  // comparison is exact because a tolerance would hide the last-bit error this test is there to
  // catch.
  const Building b = geometryOf({{{0, 0}, {3, 4}, {3, 10}, {0, 10}}, 10.0f});
  EXPECT_EQ(b.sideNormal[0].x, -0.8f);
  EXPECT_EQ(b.sideNormal[0].y, 0.6f);
}

TEST(BuildingGeometry, TextureRepeatsFollowTheSlightlyLargeFloatTenth) {
  struct Case {
    float side;
    float height;
    float s;
    float t;
  };
  // The float nearest 0.1 is a little above it, so 10 times it is just over 1 and rounds up to 2,
  // while 9.99 stays below 1 and gives 1.
  const Case cases[] = {
      {10.0f, 70.0f, 2, 8},  // exact multiples of 10 get one tile more
      {10.5f, 65.0f, 2, 7},  {9.99f, 9.99f, 1, 1}, {0.5f, 0.5f, 1, 1},
      {20.0f, 90.0f, 3, 10}, {25.0f, 45.0f, 3, 5},
  };
  for (const Case& c : cases) {
    const float l = c.side;
    // A square lot gives all four sides the same length, so one expected s holds for every k.
    const Building b = geometryOf({{{0, 0}, {0, l}, {l, l}, {l, 0}}, c.height});
    for (int k = 0; k < 4; ++k) {
      expectEqual(b.sideTexCoord[k][2], {c.s, c.t});
      EXPECT_EQ(b.sideTexCoord[k][1].x, c.s) << "side " << l << " k " << k;
      EXPECT_EQ(b.sideTexCoord[k][3].y, c.t) << "height " << c.height;
    }
  }
}

TEST(BuildingGeometry, ZeroLengthSideHasNoRepeatsAcrossAndFacesUp) {
  // Corners 0 and 1 coincide, so side 0 has no direction. It must still get a finite unit normal,
  // +y in the ground plane, where dividing by its length would give NaN. The height of 30 still
  // repeats 4 times, being an exact multiple of 10.
  const Building b = geometryOf({{{5, 5}, {5, 5}, {15, 15}, {15, 5}}, 30.0f});
  expectEqual(b.sideTexCoord[0][0], {0, 0});
  expectEqual(b.sideTexCoord[0][1], {0, 0});
  expectEqual(b.sideTexCoord[0][2], {0, 4});
  expectEqual(b.sideTexCoord[0][3], {0, 4});
  expectNear(b.sideNormal[0], {0, 1, 0});
}

// The geometry takes no generator, so it draws no number.
TEST(BuildingGeometry, GeometryOnlyBuildingHasNoTextures) {
  const Building b = geometryOf(WorkedExample);
  EXPECT_EQ(b.capTexture, nullptr);
  EXPECT_EQ(b.sideTexture, nullptr);
}

TEST(BuildingChoices, StyleFromHeightAndOneDraw) {
  struct Case {
    float height;
    int remainder;  // of the first draw % 4
    int style;
    int draws;
  };
  // Up to and including 90 one draw decides: remainder 0 gives style 1, the other three give style
  // 2. Above 90 the style is 3 and nothing is drawn, so the count matters as much as the style: a
  // stray draw would shift all later choices.
  const Case cases[] = {
      {50.0f, 0, 1, 1}, {50.0f, 1, 2, 1}, {50.0f, 2, 2, 1},  {50.0f, 3, 2, 1},
      {90.0f, 0, 1, 1}, {90.0f, 3, 2, 1}, {90.5f, 0, 3, 0},  {90.5f, 2, 3, 0},
      {0.0f, 0, 1, 1},  {400.0f, 1, 3, 0},
  };
  for (const Case& c : cases) {
    RandomGenerator random(seedWhoseFirstDrawIs(c.remainder, 4));
    const int style = pickStyle(c.height, random);
    EXPECT_EQ(random.pickCount(), uint64_t(c.draws)) << "height " << c.height;
    EXPECT_EQ(style, c.style) << "height " << c.height << " remainder " << c.remainder;
  }
}

TEST(BuildingChoices, PaletteFromStyleAndOneDrawForStyleThree) {
  struct Case {
    int style;
    int remainder;  // of the first draw % 2
    PaletteKind kind;
    int draws;
  };
  // Both remainders are tried for styles 1 and 2 to show that the generator has no say there; only
  // style 3 draws, 1 for green and 0 for blue.
  const Case cases[] = {
      {1, 0, PaletteKind::Red, 0},   {1, 1, PaletteKind::Red, 0},
      {2, 0, PaletteKind::Grey, 0},  {2, 1, PaletteKind::Grey, 0},
      {3, 1, PaletteKind::Green, 1}, {3, 0, PaletteKind::Blue, 1},
  };
  for (const Case& c : cases) {
    RandomGenerator random(seedWhoseFirstDrawIs(c.remainder, 2));
    const PaletteKind kind = pickPaletteKind(c.style, random);
    EXPECT_EQ(random.pickCount(), uint64_t(c.draws)) << "style " << c.style;
    EXPECT_EQ(kind, c.kind) << "style " << c.style << " remainder " << c.remainder;
  }
}

constexpr Point2 Corners[4] = {{0, 0}, {0, 25}, {25, 25}, {25, 0}};

// Style, then palette, then the cap texture's draws, then the side's: the
// same draws made one by one give the same building, texel by texel, all in
// memory.
TEST(BuildingChoices, ConstructionDrawsStyleColourCapThenSide) {
  struct Case {
    unsigned seed;
    float height;
  };
  // The two heights take different paths: 50 spends a draw on the style and none on the palette
  // kind, 120 the other way round.
  for (const Case& c : {Case{11, 50.0f}, Case{12, 50.0f}, Case{13, 120.0f}, Case{14, 120.0f}}) {
    SCOPED_TRACE(c.seed);
    RandomGenerator constructing(c.seed);
    const Building& building = test_support::keep(
        new Building(Corners[0], Corners[1], Corners[2], Corners[3], c.height, constructing));

    // A second generator with the same seed replays the sequence; each step below must stay in
    // this order to meet the same numbers.
    RandomGenerator random(c.seed);
    const int32_t style = pickStyle(c.height, random);
    // The palette kind is an argument, so its draw is finished before randomPaletteColour makes
    // its own.
    const PackedColour colour = randomPaletteColour(pickPaletteKind(style, random), random);
    auto cap = std::make_unique<SurfaceTexture>();
    paintSurface(*cap, {SurfaceKind::Cap, style, colour}, random);
    auto side = std::make_unique<SurfaceTexture>();
    paintSurface(*side, {SurfaceKind::Side, style, colour}, random);

    // Equal counts show that as many draws were made; the equal next value shows that both
    // generators stand at the same point of the sequence.
    EXPECT_EQ(constructing.pickCount(), random.pickCount());
    EXPECT_EQ(constructing.next(), random.next());
    EXPECT_EQ(building.style, style);
    EXPECT_EQ(building.baseColour, colour);
    EXPECT_TRUE(test_support::samePlanes(*building.capTexture, *cap));
    EXPECT_TRUE(test_support::samePlanes(*building.sideTexture, *side));
    // Compares the pointers: cap and side must be two textures, not one shared.
    EXPECT_NE(building.capTexture, building.sideTexture);
  }
}

}  // namespace
