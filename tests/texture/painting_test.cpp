/*
 * Checks the painting operations of a texture one by one: fill, single texels, raised and bumped
 * texels, rows, columns, framed rectangles and scattered bumps. Each test paints on a plain
 * texture and compares the set of texels with a given colour or height against the expected set.
 * The operations build on each other: a bump shifts a colour and raises, a group is several bumps,
 * and a scatter is many groups placed by random draws, so a change low down shows in the tests
 * above it.
 */
#include <gtest/gtest.h>

#include "support/draws.h"
#include "texel_sets.h"
#include "texture/surface_texture.h"

namespace {

using namespace testing_support;

const PackedColour Base = packColour(100, 110, 120, 255);
const PackedColour Paint = packColour(1, 2, 3, 255);
const PackedColour Inner = packColour(9, 8, 7, 255);

std::unique_ptr<SurfaceTexture> baseTexture() { return filledTexture(Base); }

TEST(Fill, SetsEveryColourAndClearsEveryHeight) {
  auto texture = baseTexture();
  // Leaves heights on five texels, and the next line a negative one in the corner, so that fill
  // has something to clear.
  texture->raise(5, 5, 3.0f);
  texture->setTexel(63, 63, Paint, -1.0f);
  texture->fill(Paint);
  EXPECT_EQ(texelsWithColour(*texture, Paint).size(), size_t(TexelCount));
  EXPECT_EQ(texelsWithHeight(*texture, 0.0f).size(), size_t(TexelCount));
}

TEST(OutOfRangeCoordinates, ChangeNothing) {
  struct Call {
    const char* name;
    // The lambdas below capture nothing, which is why they convert to a plain function pointer.
    void (*paint)(SurfaceTexture&);
  };
  // A call with a coordinate beyond the texture is refused as a whole and not clipped: paintRow(5,
  // 0, 64) leaves columns 0 to 63 alone as well. A framed rectangle refuses 64 even as an
  // exclusive bound, so 63 is the largest bound it takes.
  const Call calls[] = {
      {"setTexel(64, 0)", [](SurfaceTexture& t) { t.setTexel(64, 0, Paint, 1.0f); }},
      {"setTexel(0, 200)", [](SurfaceTexture& t) { t.setTexel(0, 200, Paint, 1.0f); }},
      {"setTexel(255, 255)", [](SurfaceTexture& t) { t.setTexel(255, 255, Paint, 1.0f); }},
      {"bump(64, 3)", [](SurfaceTexture& t) { t.bump(64, 3, 20, 1.0f); }},
      {"bump(3, 64)", [](SurfaceTexture& t) { t.bump(3, 64, 20, 1.0f); }},
      {"raise(70, 0)", [](SurfaceTexture& t) { t.raise(70, 0, 1.0f); }},
      {"raise(0, 64)", [](SurfaceTexture& t) { t.raise(0, 64, 1.0f); }},
      {"bumpGroup(64, 0)", [](SurfaceTexture& t) { t.bumpGroup(64, 0, 20, 1.0f); }},
      {"paintRow(5, 0, 64)", [](SurfaceTexture& t) { t.paintRow(5, 0, 64, Paint, 1.0f); }},
      {"paintRow(64, 0, 10)", [](SurfaceTexture& t) { t.paintRow(64, 0, 10, Paint, 1.0f); }},
      {"paintRow(5, 64, 10)", [](SurfaceTexture& t) { t.paintRow(5, 64, 10, Paint, 1.0f); }},
      {"paintColumn(5, 0, 64)", [](SurfaceTexture& t) { t.paintColumn(5, 0, 64, Paint, 1.0f); }},
      {"paintColumn(64, 0, 9)", [](SurfaceTexture& t) { t.paintColumn(64, 0, 9, Paint, 1.0f); }},
      {"paintFramedRect(0, 0, 64, 10)",
       [](SurfaceTexture& t) { t.paintFramedRect(0, 0, 64, 10, Paint, Inner, 1.0f); }},
      {"paintFramedRect(0, 0, 10, 64)",
       [](SurfaceTexture& t) { t.paintFramedRect(0, 0, 10, 64, Paint, Inner, 1.0f); }},
      {"paintFramedRect(64, 0, 10, 10)",
       [](SurfaceTexture& t) { t.paintFramedRect(64, 0, 10, 10, Paint, Inner, 1.0f); }},
      {"paintFramedRect(0, 100, 10, 10)",
       [](SurfaceTexture& t) { t.paintFramedRect(0, 100, 10, 10, Paint, Inner, 1.0f); }},
  };
  for (const Call& call : calls) {
    auto reference = baseTexture();
    auto texture = baseTexture();
    call.paint(*texture);
    EXPECT_TRUE(samePlanes(*texture, *reference)) << call.name;
  }
}

TEST(SetTexel, WritesOneElementAndReplacesItsHeight) {
  auto texture = baseTexture();
  texture->setTexel(63, 63, Paint, 1.0f);
  // The second call must replace the height. If it were added, the result would be 0 and not -1.
  texture->setTexel(63, 63, Paint, -1.0f);
  EXPECT_EQ(texture->colourPlane()[TexelCount - 1], Paint);
  EXPECT_EQ(texture->heightPlane()[TexelCount - 1], -1.0f);
  EXPECT_EQ(texelsWithColour(*texture, Paint), TexelSet({{63, 63}}));
  // x is the column, y the row.
  texture->setTexel(2, 1, Paint, 0.5f);
  // The plane is stored row by row, so column 2 of row 1 is element 66; with x and y exchanged it
  // would be 129.
  EXPECT_EQ(texture->colourPlane()[1 * 64 + 2], Paint);
  EXPECT_EQ(texture->heightPlane()[1 * 64 + 2], 0.5f);
}

struct RaiseCase {
  int x;
  int y;
  Texel neighbours[4];
};

// The texel gets the full height and each of its four neighbours half of it. At (63, 0) the next
// column is 0 and the previous row is 63.
TEST(Raise, AddsHalfToTheFourNeighboursWrappingAtTheEdges) {
  const RaiseCase cases[] = {
      {10, 20, {{11, 20}, {9, 20}, {10, 21}, {10, 19}}},
      {63, 0, {{0, 0}, {62, 0}, {63, 1}, {63, 63}}},
      {0, 63, {{1, 63}, {63, 63}, {0, 0}, {0, 62}}},
      {0, 0, {{1, 0}, {63, 0}, {0, 1}, {0, 63}}},
  };
  for (const RaiseCase& c : cases) {
    auto texture = baseTexture();
    texture->raise(c.x, c.y, 2.0f);
    EXPECT_EQ(texelsWithHeight(*texture, 2.0f), TexelSet({{c.x, c.y}})) << c.x << "," << c.y;
    EXPECT_EQ(texelsWithHeight(*texture, 1.0f), TexelSet(c.neighbours, c.neighbours + 4))
        << c.x << "," << c.y;
    // Apart from the texel and its four neighbours nothing rises, and the diagonals stay at 0 too.
    // The colours do not change at all.
    EXPECT_EQ(texelsWithHeight(*texture, 0.0f).size(), size_t(TexelCount - 5));
    EXPECT_EQ(texelsWithColour(*texture, Base).size(), size_t(TexelCount));
  }
}

TEST(Raise, AddsToTheHeightThatIsThere) {
  auto texture = baseTexture();
  texture->setTexel(10, 10, Base, 0.25f);
  texture->raise(10, 10, 1.0f);
  texture->raise(11, 10, -3.0f);
  // The texel at column 10 keeps its 0.25, gains 1 and loses half of 3 through its neighbour,
  // which makes -0.25. These values are exact in binary, so plain equality can be used.
  EXPECT_EQ(texture->heightPlane()[texelIndex(10, 10)], 0.25f + 1.0f - 1.5f);
  EXPECT_EQ(texture->heightPlane()[texelIndex(11, 10)], 0.5f - 3.0f);
}

struct BumpCase {
  PackedColour before;
  int amount;
  PackedColour after;
};

// Each colour channel is shifted and clamped by itself: 250 + 20 stops at 255 and 30 - 40 at 0,
// while alpha stays 17 where it began as 17.
TEST(Bump, ShiftsOneTexelsColourClampedAndRaisesIt) {
  const BumpCase cases[] = {
      {packColour(250, 100, 0, 255), 20, packColour(255, 120, 20, 255)},
      {packColour(30, 100, 45, 255), -40, packColour(0, 60, 5, 255)},
      {packColour(30, 100, 45, 17), 0, packColour(30, 100, 45, 17)},
      {packColour(30, 100, 45, 17), 127, packColour(157, 227, 172, 17)},
  };
  for (const BumpCase& c : cases) {
    auto texture = blankTexture();
    texture->fill(c.before);
    texture->bump(7, 8, static_cast<int8_t>(c.amount), 2.0f);
    EXPECT_EQ(texture->colourPlane()[texelIndex(7, 8)], c.after) << "amount " << c.amount;
    // The comparison counts as 1 when the amount is not 0, so one texel has lost the old colour,
    // and none has when the amount is 0.
    EXPECT_EQ(texelsWithColour(*texture, c.before).size(), size_t(TexelCount - (c.amount != 0)));
    EXPECT_EQ(texture->heightPlane()[texelIndex(7, 8)], 2.0f);
    // The neighbours gain half the height but keep their colour.
    EXPECT_EQ(texelsWithHeight(*texture, 1.0f), TexelSet({{8, 8}, {6, 8}, {7, 9}, {7, 7}}));
  }
}

struct LineCase {
  int line;
  int from;
  int to;
  int painted;  // texels covered, from..to along the line
};

// Both ends are inclusive, so 7 to 7 paints one texel. A range that runs backwards, or one that
// ends at 64, paints nothing.
TEST(DrawRowAndColumn, CoverBothEndsAndNothingWhenReversed) {
  const LineCase cases[] = {
      {5, 0, 63, 64}, {5, 7, 7, 1}, {5, 9, 8, 0}, {5, 0, 64, 0}, {63, 60, 63, 4}, {0, 0, 0, 1},
  };
  for (const LineCase& c : cases) {
    // The box is built only when something is to be painted, so a reversed or overlong range never
    // reaches it.
    const TexelSet expected =
        c.painted ? box(c.from, c.line, c.to, c.line) : TexelSet();
    auto row = baseTexture();
    row->paintRow(c.line, c.from, c.to, Paint, 0.2f);
    EXPECT_EQ(texelsWithColour(*row, Paint), expected) << "row " << c.line << ": " << c.from
                                                       << ".." << c.to;
    EXPECT_EQ(texelsWithHeight(*row, 0.2f), expected);

    // A column is a row with x and y exchanged, so the same cases serve for both.
    TexelSet transposed;
    for (const Texel& t : expected) transposed.insert({t.second, t.first});
    auto column = baseTexture();
    column->paintColumn(c.line, c.from, c.to, Paint, 0.2f);
    EXPECT_EQ(texelsWithColour(*column, Paint), transposed) << "column " << c.line;
    EXPECT_EQ(texelsWithHeight(*column, 0.2f), transposed);
  }
}

struct FramedCase {
  int x0, y0, x1, y1;
  TexelSet frame;
  TexelSet inner;
};

// The upper bounds are exclusive: 10 to 15 covers texels 10 to 14, a ring of 16 around an inside
// of 9. A rectangle two texels wide is all frame, one texel wide it is a single line, and with
// equal or reversed bounds it is empty.
TEST(DrawFramedRect, PaintsARingAroundTheInsideWithExclusiveUpperBounds) {
  const FramedCase cases[] = {
      {10, 10, 12, 12, box(10, 10, 11, 11), {}},
      {10, 10, 15, 15, minus(box(10, 10, 14, 14), box(11, 11, 13, 13)), box(11, 11, 13, 13)},
      {4, 56, 60, 60, minus(box(4, 56, 59, 59), box(5, 57, 58, 58)), box(5, 57, 58, 58)},
      {0, 0, 63, 63, minus(box(0, 0, 62, 62), box(1, 1, 61, 61)), box(1, 1, 61, 61)},
      {10, 10, 11, 20, box(10, 10, 10, 19), {}},
      {10, 10, 10, 20, {}, {}},
      {12, 10, 10, 20, {}, {}},
      {10, 20, 20, 10, {}, {}},
  };
  for (const FramedCase& c : cases) {
    auto texture = baseTexture();
    texture->paintFramedRect(c.x0, c.y0, c.x1, c.y1, Paint, Inner, 1.0f);
    EXPECT_EQ(texelsWithColour(*texture, Paint), c.frame)
        << c.x0 << "," << c.y0 << " .. " << c.x1 << "," << c.y1;
    EXPECT_EQ(texelsWithColour(*texture, Inner), c.inner);
    // The height applies to the frame and to the inside alike, so the expected set is the union of
    // both.
    TexelSet all = c.frame;
    all.insert(c.inner.begin(), c.inner.end());
    EXPECT_EQ(texelsWithHeight(*texture, 1.0f), all);
  }
}

struct GroupCase {
  int amount;
  int centreChannel;
  int ringChannel;
};

TEST(BumpGroup, HalvesTheAmountTowardZeroForTheRing) {
  // Starting from 100, an amount of -5 gives 95 at the centre and -5 / 2 = -2, so 98, on the ring.
  // Rounding down would give -3 and 97. An amount of -1 leaves the ring as it was.
  const GroupCase cases[] = {{-5, 95, 98}, {5, 105, 102}, {-1, 99, 100}, {-40, 60, 80}, {38, 138, 119}};
  for (const GroupCase& c : cases) {
    auto texture = blankTexture();
    texture->fill(packColour(100, 100, 100, 255));
    texture->bumpGroup(30, 30, static_cast<int8_t>(c.amount), 0.5f);
    EXPECT_EQ(texture->colourPlane()[texelIndex(30, 30)] & 0xFF, unsigned(c.centreChannel))
        << c.amount;
    for (const Texel& t : {Texel{31, 30}, Texel{29, 30}, Texel{30, 31}, Texel{30, 29}})
      EXPECT_EQ(texture->colourPlane()[texelIndex(t.first, t.second)] & 0xFF,
                unsigned(c.ringChannel))
          << c.amount;
  }
}

TEST(BumpGroup, SpreadsOverThirteenTexelsAndWrapsAtTheCorner) {
  auto texture = baseTexture();
  // The centre is raised by h and each of its four neighbours by h / 2, and each raise passes on
  // half. The centre therefore ends at h + 4 * h / 4 = 2h, and a diagonal, reached from two
  // neighbours, at h / 2.
  texture->bumpGroup(0, 0, 10, 0.5f);
  // Exact sums: 2h at the centre, h beside it, h/2 on the diagonals, h/4 two
  // steps along the row and the column.
  const struct {
    Texel texel;
    float height;
  } expected[] = {
      {{0, 0}, 1.0f},      {{1, 0}, 0.5f},     {{63, 0}, 0.5f},    {{0, 1}, 0.5f},
      {{0, 63}, 0.5f},     {{1, 1}, 0.25f},    {{63, 1}, 0.25f},   {{1, 63}, 0.25f},
      {{63, 63}, 0.25f},   {{2, 0}, 0.125f},   {{62, 0}, 0.125f},  {{0, 2}, 0.125f},
      {{0, 62}, 0.125f},
  };
  for (const auto& e : expected)
    EXPECT_EQ(texture->heightPlane()[texelIndex(e.texel.first, e.texel.second)], e.height)
        << e.texel.first << "," << e.texel.second;
  // One centre, four texels beside it, four diagonals and four two steps away make 13; the rest
  // must stay at 0.
  EXPECT_EQ(texelsWithHeight(*texture, 0.0f).size(), size_t(TexelCount - 13));
}

TEST(BumpGroup, RoundsAfterEachBumpRatherThanOnTheSum) {
  // Pre-combined, the centre would be 1/7 + 2 * 0.1 rounded once: 0x1.5f15f2p-2.
  auto texture = baseTexture();
  texture->setTexel(20, 20, Base, 0x1.24924ap-3f);
  // The centre receives 0.1 once and a quarter of it four times, each sum rounded to a float. The
  // result differs from the sum rounded once by one unit in the last place, so joining the
  // additions would show here.
  texture->bumpGroup(20, 20, 0, 0.1f);
  EXPECT_EQ(texture->heightPlane()[texelIndex(20, 20)], 0x1.5f15f4p-2f);
}

// One hundred stands for 100 groups, each with three draws, so 3 hundreds take 900.
TEST(ScatterBumps, DrawsThreeValuesPerGroup) {
  const struct {
    int hundreds;
    int draws;
  } cases[] = {{0, 0}, {1, 300}, {3, 900}};
  for (const auto& c : cases) {
    auto texture = baseTexture();
    RandomGenerator random(77);
    texture->scatterBumps(c.hundreds, 10, 0.1f, random);
    EXPECT_EQ(random.pickCount(), uint64_t(c.draws)) << c.hundreds;
  }
  // Zero hundreds must leave the texture as it was and draw nothing.
  auto untouched = baseTexture();
  auto reference = baseTexture();
  RandomGenerator random(77);
  untouched->scatterBumps(0, 10, 0.1f, random);
  EXPECT_TRUE(samePlanes(*untouched, *reference));
}

TEST(ScatterBumps, DrawsOffsetThenColumnThenRowForEachGroup) {
  for (unsigned seed : {5u, 4242u}) {
    for (int amount : {-32, 0, 31}) {
      auto scattered = baseTexture();
      RandomGenerator random(seed);
      scattered->scatterBumps(1, static_cast<int8_t>(amount), 0.1f, random);

      const std::vector<int> v = test_support::drawsOf(seed, 300);
      auto expected = baseTexture();
      for (int group = 0; group < 100; ++group) {
        // The offset d runs from -8 to 7: a draw of 21 gives 21 % 16 - 8 = -3. It changes both the
        // amount and the height of its group.
        const int d = v[3 * group] % 16 - 8;
        // The sum is formed in double and rounded to float once. With d = -3 the height is about
        // 0.1 - 0.375 = -0.275, so a group can also sink.
        const float h = static_cast<float>(0.1f + d / 8.0);
        // The amounts tested reach from -32 - 8 = -40 to 31 + 7 = 38, so the cast to a signed byte
        // loses nothing here.
        expected->bumpGroup(v[3 * group + 1] % 64, v[3 * group + 2] % 64,
                            static_cast<int8_t>(amount + d), h);
      }
      EXPECT_TRUE(samePlanes(*scattered, *expected)) << "seed " << seed << " amount " << amount;
    }
  }
}

TEST(ScatterBumps, SaturatesAnAmountBeyondASignedByte) {
  // 127 + d would wrap into a darkening; it stays a brightening.
  auto texture = blankTexture();
  texture->fill(packColour(100, 100, 100, 255));
  RandomGenerator random(8);
  texture->scatterBumps(1, 127, 0.1f, random);
  // Makes sure that some texels did change; otherwise the loop below would hold for an untouched
  // texture too.
  EXPECT_TRUE(texelsWithColour(*texture, packColour(100, 100, 100, 255)).size() < TexelCount);
  // With an amount of 127 and d of 7 the sum 134 would wrap to -122. Limited to 127 it stays
  // positive, as does its half for the ring, so no red byte may fall below the initial 100.
  for (int i = 0; i < TexelCount; ++i) EXPECT_GE(texture->colourPlane()[i] & 0xFF, 100u);
}

}  // namespace
