/*
 * Checks the surface designs from single painting steps up to finished textures. Each step is
 * painted on a plain texture, and the texels it coloured or raised are compared as sets with boxes
 * worked out by hand. Whole designs are then rebuilt from those steps, with the choices taken from
 * the same seed, and compared plane by plane. Since the generator is the state that painting
 * shares, the number and order of draws matter as much as the shapes. The last tests cover
 * paintSurface, which adds normals and flips the colours, and the constructor that does the same.
 */
#include "texture/designs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/draws.h"
#include "texel_sets.h"

namespace {

using namespace testing_support;
using test_support::drawsOf;

// These colours all differ, so the colour of a texel tells which step painted it last.
const PackedColour Base = packColour(100, 110, 120, 255);
const PackedColour White = packColour(255, 255, 255, 255);
const PackedColour Black = packColour(0, 0, 0, 255);
const PackedColour FrameColour = packColour(90, 91, 92, 255);
const PackedColour Glass = packColour(80, 90, 200, 255);
const PackedColour Panel = packColour(150, 140, 145, 255);

std::unique_ptr<SurfaceTexture> baseTexture() { return filledTexture(Base); }

// The one-texel ring of the inclusive box.
TexelSet ring(int x0, int y0, int x1, int y1) {
  // Takes the box without its outermost texels away from the whole box, which leaves the border.
  // The boxes used here are at least three texels wide and high, so there is an inside to remove.
  return minus(box(x0, y0, x1, y1), box(x0 + 1, y0 + 1, x1 - 1, y1 - 1));
}

// Here rows is a count, so the columns run from row 0 to rows - 1. Step 5 gives columns 0, 5 and
// so on up to 60.
TexelSet columns(int first, int step, int rows) {
  TexelSet texels;
  for (int x = first; x < TextureSize; x += step) texels = unite(texels, box(x, 0, x, rows - 1));
  return texels;
}

TexelSet rows(int step) {
  TexelSet texels;
  for (int y = 0; y < TextureSize; y += step) texels = unite(texels, box(0, y, 63, y));
  return texels;
}

struct ShadeCase {
  PackedColour base;
  int shade;
  design::Shades expected;
};

// With base channel 100 and shade -32, the stripe follows the sign (68), while the others use the
// magnitude: light adds it (132), dark subtracts it twice (36) and frame once (68). Shade 31 gives
// 131, 131, 38 and 69. Each result is clamped to 0 to 255.
TEST(Shades, FollowTheShadeAndItsMagnitude) {
  const ShadeCase cases[] = {
      {packColour(100, 200, 20, 255), -32,
       {packColour(68, 168, 0, 255), packColour(132, 232, 52, 255), packColour(36, 136, 0, 255),
        packColour(68, 168, 0, 255)}},
      {packColour(100, 200, 20, 255), 31,
       {packColour(131, 231, 51, 255), packColour(131, 231, 51, 255), packColour(38, 138, 0, 255),
        packColour(69, 169, 0, 255)}},
      {packColour(240, 10, 128, 255), -32,
       {packColour(208, 0, 96, 255), packColour(255, 42, 160, 255), packColour(176, 0, 64, 255),
        packColour(208, 0, 96, 255)}},
      {Base, 0, {Base, Base, Base, Base}},
  };
  for (const ShadeCase& c : cases) {
    const design::Shades shades = design::shadesOf(c.base, c.shade);
    EXPECT_EQ(shades.stripe, c.expected.stripe) << c.shade;
    EXPECT_EQ(shades.light, c.expected.light) << c.shade;
    EXPECT_EQ(shades.dark, c.expected.dark) << c.shade;
    EXPECT_EQ(shades.frame, c.expected.frame) << c.shade;
  }
}

struct StripeCase {
  int step;
  // Stripes across the 64 columns, counting column 0: step 5 gives 13, the last at column 60.
  size_t count;
};

TEST(Stripes, RunEveryStepFromColumnZeroAndOnCapsAlsoAlongRows) {
  const StripeCase cases[] = {{5, 13}, {2, 32}, {3, 22}, {4, 16}};
  for (const StripeCase& c : cases) {
    auto side = baseTexture();
    design::paintStripes(*side, SurfaceKind::Side, c.step, White);
    const TexelSet stripes = columns(0, c.step, TextureSize);
    // Checks the expected set itself against a count worked out by hand, 13 * 64 = 832 texels for
    // step 5, so that a fault in the helper cannot hide one in the painting.
    EXPECT_EQ(stripes.size(), c.count * TextureSize);
    EXPECT_EQ(texelsWithColour(*side, White), stripes) << "step " << c.step;
    EXPECT_EQ(texelsWithHeight(*side, design::StripeHeight), stripes);

    auto cap = baseTexture();
    design::paintStripes(*cap, SurfaceKind::Cap, c.step, White);
    // A texel where a column and a row cross is in the set once; its height must be StripeHeight
    // there too, not twice that.
    const TexelSet grid = unite(stripes, rows(c.step));
    EXPECT_EQ(texelsWithColour(*cap, White), grid) << "step " << c.step;
    EXPECT_EQ(texelsWithHeight(*cap, design::StripeHeight), grid);
  }
  // Step 3 lands exactly on the last column, 21 * 3 = 63, so this catches a loop that stops one
  // column early.
  auto three = baseTexture();
  design::paintStripes(*three, SurfaceKind::Side, 3, White);
  EXPECT_EQ(three->colourPlane()[texelIndex(63, 40)], White);
}

struct WindowCase {
  int marginX;
  int marginY;
  // The margins count the untouched texels on each side, so the far edge is 63 - margin: margins
  // 10 and 16 give columns 10 to 53 and rows 16 to 47.
  int x0, y0, x1, y1;  // inclusive
};

TEST(Window, IsARecessedBlackPaneInAFrameAtTheMargins) {
  const WindowCase cases[] = {
      {10, 16, 10, 16, 53, 47}, {16, 10, 16, 10, 47, 53}, {13, 13, 13, 13, 50, 50}};
  for (const WindowCase& c : cases) {
    auto texture = baseTexture();
    design::paintWindow(*texture, c.marginX, c.marginY, FrameColour);
    EXPECT_EQ(texelsWithColour(*texture, FrameColour), ring(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(texelsWithColour(*texture, Black), box(c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1));
    // The recess includes the frame as well as the pane, while the colour test above separates the
    // two.
    EXPECT_EQ(texelsWithHeight(*texture, design::RecessedHeight), box(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(texelsWithColour(*texture, Base), minus(box(0, 0, 63, 63), box(c.x0, c.y0, c.x1, c.y1)));
  }
}

// The block is inset by margin + panelHeight at the left, right and bottom but by margin alone at
// the top. The panel fills the panelHeight rows beneath it and reaches out to the margin on both
// sides.
struct WindowBlockCase {
  int margin;
  int panelHeight;
  int blockX0, blockY0, blockX1, blockY1;  // inclusive
  int panelX0, panelY0, panelX1, panelY1;  // inclusive
  int leftMullion, rightMullion;
  int transomRow;
};

// First row: the block starts at column 4 + 4 = 8 and ends at 63 - 8 = 55, which makes 48 columns.
// A third of that is 16, so the pair of mullions stands at 8 + 16 = 24 and 8 + 32 = 40. The
// transom lies at (4 + 56) / 2 = 30, and in the other rows 57 / 2 is cut off to 28.
const WindowBlockCase windowBlockCases[] = {
    {4, 4, 8, 4, 55, 55, 4, 56, 59, 59, 24, 40, 30},
    {11, 7, 18, 11, 45, 45, 11, 46, 52, 52, 27, 36, 28},
    {4, 7, 11, 4, 52, 52, 4, 53, 59, 59, 25, 39, 28},
};

TEST(WindowBlock, IsRecessedGlassAboveARaisedPanel) {
  for (const WindowBlockCase& c : windowBlockCases) {
    auto texture = baseTexture();
    design::paintWindowBlock(*texture, c.margin, c.panelHeight, Glass, Panel);
    const TexelSet block = box(c.blockX0, c.blockY0, c.blockX1, c.blockY1);
    const TexelSet panel = box(c.panelX0, c.panelY0, c.panelX1, c.panelY1);
    EXPECT_EQ(texelsWithHeight(*texture, design::RecessedHeight), block) << c.margin;
    EXPECT_EQ(texelsWithHeight(*texture, design::RaisedHeight), panel) << c.margin;
    // Block and panel both have a white ring, so the white set is the union of the two.
    EXPECT_EQ(texelsWithColour(*texture, White),
              unite(ring(c.blockX0, c.blockY0, c.blockX1, c.blockY1),
                    ring(c.panelX0, c.panelY0, c.panelX1, c.panelY1)));
    EXPECT_EQ(texelsWithColour(*texture, Glass),
              box(c.blockX0 + 1, c.blockY0 + 1, c.blockX1 - 1, c.blockY1 - 1));
    EXPECT_EQ(texelsWithColour(*texture, Panel),
              box(c.panelX0 + 1, c.panelY0 + 1, c.panelX1 - 1, c.panelY1 - 1));
  }
}

TEST(WindowBlock, MullionsReachOneRowPastTheBlockAndTheTransomCrossesItsMiddle) {
  for (const WindowBlockCase& c : windowBlockCases) {
    // The extra row is the top row of the panel, 56 in the first case, so a mullion overlaps the
    // panel's ring by one texel.
    const int bottom = c.blockY1 + 1;
    // Each part goes on a texture of its own, without the block beneath it, so its white and its
    // height cannot be mistaken for those of the rings or the panel. A single mullion stands at
    // column 32 whatever the margins are.
    auto single = baseTexture();
    design::paintMullions(*single, c.margin, c.panelHeight, true);
    EXPECT_EQ(texelsWithColour(*single, White), box(32, c.blockY0, 32, bottom)) << c.margin;
    EXPECT_EQ(texelsWithHeight(*single, design::RaisedHeight), box(32, c.blockY0, 32, bottom));

    auto pair = baseTexture();
    design::paintMullions(*pair, c.margin, c.panelHeight, false);
    const TexelSet mullions = unite(box(c.leftMullion, c.blockY0, c.leftMullion, bottom),
                                    box(c.rightMullion, c.blockY0, c.rightMullion, bottom));
    EXPECT_EQ(texelsWithColour(*pair, White), mullions) << c.margin;
    EXPECT_EQ(texelsWithHeight(*pair, design::RaisedHeight), mullions);

    auto transom = baseTexture();
    design::paintTransom(*transom, c.margin, c.panelHeight);
    const TexelSet row = box(c.blockX0, c.transomRow, c.blockX1, c.transomRow);
    EXPECT_EQ(texelsWithColour(*transom, White), row) << c.margin;
    EXPECT_EQ(texelsWithHeight(*transom, design::RaisedHeight), row);
  }
}

struct PanelsCase {
  int marginX;
  int marginY;
  // Each half is 32 columns wide and keeps marginX free on both of its sides. Margin 5 gives 5 to
  // 26 and 37 to 58, with 2 * 5 = 10 free columns between the panels.
  int leftX0, leftX1, rightX0, rightX1, y0, y1;  // inclusive
};

TEST(Panels, FillEachHalfInsideTheMargins) {
  const PanelsCase cases[] = {{2, 2, 2, 29, 34, 61, 2, 61}, {5, 3, 5, 26, 37, 58, 3, 60}};
  for (const PanelsCase& c : cases) {
    auto texture = baseTexture();
    design::paintPanels(*texture, c.marginX, c.marginY, White, Black);
    EXPECT_EQ(texelsWithColour(*texture, White),
              unite(ring(c.leftX0, c.y0, c.leftX1, c.y1), ring(c.rightX0, c.y0, c.rightX1, c.y1)));
    EXPECT_EQ(texelsWithColour(*texture, Black),
              unite(box(c.leftX0 + 1, c.y0 + 1, c.leftX1 - 1, c.y1 - 1),
                    box(c.rightX0 + 1, c.y0 + 1, c.rightX1 - 1, c.y1 - 1)));
    EXPECT_EQ(texelsWithHeight(*texture, design::RaisedHeight),
              unite(box(c.leftX0, c.y0, c.leftX1, c.y1), box(c.rightX0, c.y0, c.rightX1, c.y1)));
  }
}

// ---- whole designs, drawn from a seed ----

const PackedColour DesignBase = packColour(180, 60, 30, 255);
const unsigned designSeeds[] = {1u, 7u, 31337u, 20260101u};

// Runs paintDesign alone on a blank texture. The normals are not derived and the colours are not
// flipped, so row 0 is still the row that was painted as row 0.
std::unique_ptr<SurfaceTexture> painted(unsigned seed, SurfaceKind kind, int style) {
  auto texture = blankTexture();
  RandomGenerator random(seed);
  texture->paintDesign({kind, style, DesignBase}, random);
  return texture;
}

TEST(PaintDesign, DrawsExactlyTheListedValues) {
  for (unsigned seed : designSeeds) {
    // The third draw gives the number of scattered groups in hundreds, 0 to 49. It depends on the
    // seed, and so do the expected counts below.
    const int scatterHundreds = drawsOf(seed, 3)[2] % 50;
    // One draw for the shade, two for the bump amount and the hundreds, then three for each of the
    // 100 groups in a hundred. A third draw of 102 gives 2 hundreds and 603 draws.
    const int scatterDraws = 1 + 2 + 300 * scatterHundreds;
    const struct {
      SurfaceKind kind;
      int style;
      int draws;
    } cases[] = {
        {SurfaceKind::Cap, 1, scatterDraws},      {SurfaceKind::Cap, 2, scatterDraws},
        {SurfaceKind::Cap, 3, 2},                 {SurfaceKind::Side, 1, scatterDraws + 2},
        {SurfaceKind::Side, 2, scatterDraws + 15}, {SurfaceKind::Side, 3, 2 + 2},
    };
    for (const auto& c : cases) {
      auto texture = blankTexture();
      RandomGenerator random(seed);
      texture->paintDesign({c.kind, c.style, DesignBase}, random);
      EXPECT_EQ(random.pickCount(), uint64_t(c.draws))
          << "seed " << seed << " kind " << int(c.kind) << " style " << c.style;
    }
  }
}

TEST(PaintDesign, CapOfStyleOneOrTwoIsTheBaseColourWithScatteredBumps) {
  for (unsigned seed : designSeeds) {
    const std::vector<int> v = drawsOf(seed, 3);
    auto expected = baseTexture();
    expected->fill(DesignBase);
    RandomGenerator random(seed);
    // Skips the shade, amount and hundreds, so that the scatter begins with the fourth draw, as it
    // does inside paintDesign. The shade is drawn although it does not show in this design.
    for (int i = 0; i < 3; ++i) random.next();
    expected->scatterBumps(v[2] % 50, static_cast<int8_t>(v[1] % 64 - 32), 0.1f, random);
    for (int style : {1, 2})
      EXPECT_TRUE(samePlanes(*painted(seed, SurfaceKind::Cap, style), *expected))
          << "seed " << seed << " style " << style;
  }
}

TEST(PaintDesign, CapOfStyleThreeIsTheStripeGridOnly) {
  for (unsigned seed : designSeeds) {
    const std::vector<int> v = drawsOf(seed, 2);
    const int shade = v[0] % 64 - 32;
    // Steps run from 2 to 5: a draw of 7 gives 7 % 4 + 2 = 5.
    const int step = v[1] % 4 + 2;
    const PackedColour stripe = adjustColour(DesignBase, static_cast<int8_t>(shade), 7);
    auto cap = painted(seed, SurfaceKind::Cap, 3);
    const TexelSet grid = unite(columns(0, step, TextureSize), rows(step));
    // Colour and height are tested together because a shade of 0 makes the stripe colour equal to
    // the base, and then the height alone marks the grid.
    EXPECT_EQ(texelsWhere(*cap, [&](PackedColour c, float h) { return c == stripe && h == 0.2f; }),
              grid)
        << "seed " << seed;
    EXPECT_EQ(texelsWhere(*cap, [](PackedColour c, float h) { return c == DesignBase && h == 0; }),
              minus(box(0, 0, 63, 63), grid));
  }
}

TEST(PaintDesign, SideOfStyleOneCutsItsWindowIntoTheCapBackground) {
  for (unsigned seed : designSeeds) {
    auto expected = blankTexture();
    RandomGenerator random(seed);
    // Painting the cap with this generator lays the background and also leaves the generator
    // exactly where the side's own draws begin. The margins must be drawn after it, x before y.
    expected->paintDesign({SurfaceKind::Cap, 1, DesignBase}, random);
    const int marginX = random.next() % 7 + 10;
    const int marginY = random.next() % 7 + 10;
    // The generator has already passed the shade, so the first draw is fetched again from the
    // seed.
    const int shade = drawsOf(seed, 1)[0] % 64 - 32;
    design::paintWindow(*expected, marginX, marginY, design::shadesOf(DesignBase, shade).frame);
    EXPECT_TRUE(samePlanes(*painted(seed, SurfaceKind::Side, 1), *expected)) << "seed " << seed;
  }
}

TEST(PaintDesign, SideOfStyleTwoDrawsItsChoicesAfterTheBackground) {
  int singleMullions = 0;
  int transoms = 0;
  // Consecutive seeds, and more than the four shared ones, so that both tosses can fall both ways;
  // the counters check this at the end.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    auto expected = blankTexture();
    RandomGenerator random(seed);
    expected->paintDesign({SurfaceKind::Cap, 2, DesignBase}, random);
    const int margin = random.next() % 8 + 4;
    const int panelHeight = random.next() % 4 + 4;
    // The colours must be drawn in this order, glass and then panel, because they take four and
    // seven draws and a swap would change both colours.
    const PackedColour glass = randomPaletteColour(PaletteKind::Blue, random);
    const PackedColour panel = randomPaletteColour(PaletteKind::Grey, random);
    const bool single = random.next() % 2 == 1;
    // Both tosses are drawn before anything is painted, and the transom's is drawn even when no
    // transom follows.
    const bool transom = random.next() % 2 == 1;
    // The block comes first, since it would paint over mullions or a transom already in place.
    design::paintWindowBlock(*expected, margin, panelHeight, glass, panel);
    design::paintMullions(*expected, margin, panelHeight, single);
    if (transom) design::paintTransom(*expected, margin, panelHeight);
    singleMullions += single;
    transoms += transom;
    EXPECT_TRUE(samePlanes(*painted(seed, SurfaceKind::Side, 2), *expected)) << "seed " << seed;
  }
  // Both outcomes of both tosses were seen.
  EXPECT_GT(singleMullions, 0);
  EXPECT_LT(singleMullions, 24);
  EXPECT_GT(transoms, 0);
  EXPECT_LT(transoms, 24);
}

TEST(PaintDesign, SideOfStyleThreeSetsPanelsOverVerticalStripes) {
  for (unsigned seed : designSeeds) {
    const std::vector<int> v = drawsOf(seed, 4);
    const design::Shades shades = design::shadesOf(DesignBase, v[0] % 64 - 32);
    auto expected = baseTexture();
    expected->fill(DesignBase);
    // This design starts from the plain base colour and has no scattered bumps. The panels are
    // painted after the stripes and cover them inside the margins.
    design::paintStripes(*expected, SurfaceKind::Side, v[1] % 4 + 2, shades.stripe);
    design::paintPanels(*expected, v[2] % 4 + 2, v[3] % 4 + 2, shades.light, shades.dark);
    EXPECT_TRUE(samePlanes(*painted(seed, SurfaceKind::Side, 3), *expected)) << "seed " << seed;
  }
}

struct Design {
  SurfaceKind kind;
  int style;
};
const Design designs[] = {{SurfaceKind::Side, 1}, {SurfaceKind::Side, 2}, {SurfaceKind::Side, 3},
                          {SurfaceKind::Cap, 1},  {SurfaceKind::Cap, 2},  {SurfaceKind::Cap, 3}};

TEST(PaintSurface, IsReproducibleAndOpaqueForEveryDesign) {
  for (const auto& d : designs) {
    for (unsigned seed : designSeeds) {
      auto first = blankTexture();
      auto second = blankTexture();
      auto other = blankTexture();
      RandomGenerator firstRandom(seed);
      paintSurface(*first, {d.kind, d.style, DesignBase}, firstRandom);
      RandomGenerator secondRandom(seed);
      paintSurface(*second, {d.kind, d.style, DesignBase}, secondRandom);
      // A neighbouring seed must give another picture; without this check, a painter that ignored
      // the generator would still count as reproducible.
      RandomGenerator otherRandom(seed + 1);
      paintSurface(*other, {d.kind, d.style, DesignBase}, otherRandom);
      EXPECT_TRUE(samePlanes(*first, *second)) << "kind " << int(d.kind) << " style " << d.style;
      EXPECT_FALSE(samePlanes(*first, *other));
      // The top byte is alpha, which must be 255 in each texel.
      EXPECT_TRUE(texelsWhere(*first, [](PackedColour c, float) { return c >> 24 != 255; }).empty());
    }
  }
}

TEST(PaintSurface, FlipsTheColoursButKeepsHeightsAndNormalsInPaintingOrder) {
  for (int style : {1, 2, 3}) {
    // The reference gets its normals but no flip, which makes it the state just before the last
    // stage of paintSurface.
    auto design = painted(99, SurfaceKind::Side, style);
    design->deriveNormals();
    auto surface = blankTexture();
    RandomGenerator random(99);
    paintSurface(*surface, {SurfaceKind::Side, style, DesignBase}, random);
    for (int y = 0; y < TextureSize; ++y)
      for (int x = 0; x < TextureSize; ++x)
        ASSERT_EQ(surface->colourPlane()[texelIndex(x, y)],
                  design->colourPlane()[texelIndex(x, 63 - y)]);
    // The height plane is a reference to an array, so sizeof covers the whole plane and not a
    // pointer. Heights and normals stay in painting order, so colour row 0 belongs to height row
    // 63.
    EXPECT_EQ(
        std::memcmp(surface->heightPlane(), design->heightPlane(), sizeof design->heightPlane()),
        0);
    EXPECT_EQ(
        std::memcmp(surface->normalPlane(), design->normalPlane(), sizeof design->normalPlane()),
        0);
  }
}

// Construction is paintSurface on a blank record, from the same draws.
TEST(SurfaceTexture, ConstructionPaintsDerivesAndFlipsLikePaintSurface) {
  for (const auto& d : designs) {
    SCOPED_TRACE(testing::Message() << "kind " << int(d.kind) << " style " << d.style);
    RandomGenerator constructing(21);
    const auto constructed =
        std::make_unique<SurfaceTexture>(SurfaceDesign{d.kind, d.style, DesignBase}, constructing);
    auto surface = blankTexture();
    RandomGenerator painting(21);
    paintSurface(*surface, {d.kind, d.style, DesignBase}, painting);
    EXPECT_TRUE(samePlanes(*constructed, *surface));
    // Equal pictures are not enough: both ways must also leave the generator at the same place for
    // whatever draws next.
    EXPECT_EQ(constructing.pickCount(), painting.pickCount());
  }
}

}  // namespace
