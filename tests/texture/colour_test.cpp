/*
 * Checks how colours are packed, shifted and drawn at random. Fixed tables pin the packing and the
 * clamping; adjustColour, held to its table, then serves as the reference for ColourShift. The
 * random palette is tested from three sides: the range each channel reaches, the number of draws
 * taken, and the place of each draw in the formulas, for which drawsOf supplies the values a seed
 * yields.
 */
#include "texture/colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/draws.h"

namespace {

using test_support::drawsOf;

// Index 0 is red and 3 is alpha, since red sits in the lowest byte of the packed value.
int channel(PackedColour colour, int index) { return (colour >> (8 * index)) & 0xFF; }

TEST(PackColour, StoresRedGreenBlueAlphaInMemoryOrder) {
  EXPECT_EQ(packColour(255, 255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(packColour(0, 0, 0, 255), 0xFF000000u);
  const PackedColour colour = packColour(1, 2, 3, 4);
  // Alpha is the top byte of the value and also the last byte in memory; both hold together on a
  // little-endian machine.
  unsigned char bytes[4];
  std::memcpy(bytes, &colour, sizeof bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 4);
}

struct AdjustCase {
  PackedColour in;
  int amount;
  // Bit 0 selects red, bit 1 green and bit 2 blue, so 7 is all three. Alpha keeps its value in
  // each case of the table.
  ChannelMask channels;
  PackedColour expected;
};

TEST(AdjustColour, AddsAndClampsTheNamedChannels) {
  // In the first case red would become 281 and stops at 255, while green and blue reach 51 and
  // 131. In the second, green would be -44 and stops at 0.
  const AdjustCase cases[] = {
      {packColour(250, 20, 100, 7), 31, 7, packColour(255, 51, 131, 7)},
      {packColour(250, 20, 100, 7), -64, 7, packColour(186, 0, 36, 7)},
      {packColour(250, 20, 100, 0), -32, 7, packColour(218, 0, 68, 0)},
      {packColour(0, 255, 128, 200), 127, 7, packColour(127, 255, 255, 200)},
      {packColour(0, 255, 128, 200), -128, 7, packColour(0, 127, 0, 200)},
      {packColour(10, 20, 30, 40), 0, 7, packColour(10, 20, 30, 40)},
      {packColour(10, 20, 30, 40), 5, 2, packColour(10, 25, 30, 40)},
      {packColour(10, 20, 30, 40), 5, 1, packColour(15, 20, 30, 40)},
      {packColour(10, 20, 30, 40), 5, 4, packColour(10, 20, 35, 40)},
      {packColour(10, 20, 30, 40), 5, 0, packColour(10, 20, 30, 40)},
  };
  for (const AdjustCase& c : cases) {
    EXPECT_EQ(adjustColour(c.in, static_cast<int8_t>(c.amount), c.channels), c.expected)
        << "amount " << c.amount << " channels " << int(c.channels);
  }
}

// The scatter's shift works on all three bytes at once; byte by byte it
// must be adjustColour. The bytes are independent (no carry crosses), so
// every value at every channel, beside neighbours that sit at the edges of
// the range or in the middle, with every amount, covers it.
TEST(ColourShift, IsAdjustColourOfAllChannelsForEveryByteAndAmount) {
  const PackedColour neighbours[] = {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0x7F7F7F7Fu,
                                     0x12345678u};
  int mismatches = 0;
  // The counter is an int because an int8_t can never exceed INT8_MAX, and the loop would not end.
  for (int amount = INT8_MIN; amount <= INT8_MAX; ++amount) {
    const ColourShift shift(static_cast<int8_t>(amount));
    for (int index = 0; index < 3; ++index) {
      for (int value = 0; value <= ChannelMax; ++value) {
        for (PackedColour around : neighbours) {
          const int shift8 = 8 * index;
          // Replaces a single byte of the neighbour pattern: index 1 and value 0xAB turn
          // 0x12345678 into 0x1234AB78.
          const PackedColour colour =
              (around & ~(0xFFu << shift8)) | static_cast<PackedColour>(value) << shift8;
          const PackedColour expected =
              adjustColour(colour, static_cast<int8_t>(amount), AllChannels);
          // The count rises at every mismatch, but only the first five are printed.
          if (shift.applyTo(colour) != expected && ++mismatches <= 5) {
            ADD_FAILURE() << std::hex << "colour 0x" << colour << std::dec << " amount "
                          << amount;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct PaletteRange {
  PaletteKind kind;
  int low[3];
  int high[3];
  int draws;
};

// The bounds follow from a base of 128 to 254 and offsets of up to 31, or 15 for Grey's red.
// Grey's lowest red is 128 - 15 = 113, Red's lowest green (128 - 31) / 4 = 24, and Green's lowest
// red 97 / 4 * 3 = 72.
const PaletteRange paletteRanges[] = {
    {PaletteKind::Grey, {113, 97, 97}, {254, 254, 254}, 7},
    {PaletteKind::Red, {128, 24, 12}, {254, 63, 31}, 4},
    {PaletteKind::Green, {72, 128, 72}, {189, 254, 189}, 4},
    {PaletteKind::Blue, {72, 72, 128}, {189, 189, 254}, 4},
};

TEST(RandomPaletteColour, CoversExactlyTheRangesOfEachFamily) {
  // Enough samples to meet the rarest bounds. Grey's 97 needs base 128 and offset 31 together, one
  // chance in 127 * 32 = 4064, so about 49 hits are to be expected.
  constexpr int Samples = 200000;
  for (const PaletteRange& range : paletteRanges) {
    RandomGenerator random(17);
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int i = 0; i < Samples; ++i) {
      const PackedColour colour = randomPaletteColour(range.kind, random);
      ASSERT_EQ(channel(colour, 3), 255);
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], channel(colour, c));
        high[c] = std::max(high[c], channel(colour, c));
      }
    }
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(low[c], range.low[c]) << "kind " << int(range.kind) << " channel " << c;
      EXPECT_EQ(high[c], range.high[c]) << "kind " << int(range.kind) << " channel " << c;
    }
  }
}

// The count must not vary with the seed, or whatever draws next from the same generator would get
// other values.
TEST(RandomPaletteColour, ConsumesFourDrawsAndGreySeven) {
  for (const PaletteRange& range : paletteRanges) {
    for (unsigned seed : {1u, 99u, 12345u}) {
      RandomGenerator random(seed);
      randomPaletteColour(range.kind, random);
      EXPECT_EQ(random.pickCount(), uint64_t(range.draws))
          << "kind " << int(range.kind) << " seed " << seed;
    }
  }
}

TEST(RandomPaletteColour, UsesTheDrawsInTheirListedPlaces) {
  // The fourth draw is skipped: Grey's subtractions take the fifth to seventh.
  for (unsigned seed : {3u, 2024u}) {
    const std::vector<int> v = drawsOf(seed, 7);
    const int base = v[0] % 127 + 128;
    const int offsetA = v[1] % 32;
    const int offsetB = v[2] % 32;
    const auto colourOf = [seed](PaletteKind kind) {
      RandomGenerator random(seed);
      return randomPaletteColour(kind, random);
    };
    EXPECT_EQ(colourOf(PaletteKind::Grey),
              packColour(base - v[4] % 16, base - v[5] % 32, base - v[6] % 32, 255));
    EXPECT_EQ(colourOf(PaletteKind::Red),
              packColour(base, (base - offsetA) / 4, (base - offsetB) / 8, 255));
    // The division cuts off before the multiplication: base 200 with offset 1 gives 199 / 4 * 3 =
    // 147, where multiplying first would give 149.
    EXPECT_EQ(colourOf(PaletteKind::Green),
              packColour((base - offsetB) / 4 * 3, base, (base - offsetA) / 4 * 3, 255));
    EXPECT_EQ(colourOf(PaletteKind::Blue),
              packColour((base - offsetB) / 4 * 3, (base - offsetA) / 4 * 3, base, 255));
  }
}

}  // namespace
