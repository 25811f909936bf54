#pragma once
#include <cstdint>

#include "random/random_generator.h"

// Red in bits 0-7, then green, blue, alpha: the byte order in which GL reads
// GL_RGBA / GL_UNSIGNED_BYTE.
using PackedColour = uint32_t;

// Bit 1 red, 2 green, 4 blue; alpha is never named.
using ChannelMask = uint8_t;
constexpr ChannelMask AllChannels = 7;

enum class PaletteKind : int { Grey = 0, Red = 1, Green = 2, Blue = 4 };

constexpr int ChannelMax = 255;
constexpr int AlphaShift = 24;

inline PackedColour packColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<PackedColour>(r) | static_cast<PackedColour>(g) << 8 |
         static_cast<PackedColour>(b) << 16 | static_cast<PackedColour>(a) << AlphaShift;
}

// Adds amount to each named channel, clamped to 0..255; alpha is kept.
// Inline: every scattered bump calls it.
inline PackedColour adjustColour(PackedColour colour, int8_t amount, ChannelMask channels) {
  PackedColour result = colour & (0xFFu << AlphaShift);
  for (int index = 0; index < 3; ++index) {
    const int shift = 8 * index;
    int value = static_cast<int>((colour >> shift) & 0xFFu);
    if (channels & (1u << index)) {
      value += amount;
      value = value < 0 ? 0 : value > ChannelMax ? ChannelMax : value;
    }
    result |= static_cast<PackedColour>(value) << shift;
  }
  return result;
}

// adjustColour(colour, amount, AllChannels), prepared once for the many
// texels a bump group shifts by the same amount and applied to all three
// bytes at once. Each byte saturates on its own, no carry crossing into the
// next, and alpha is kept. Lowering x by y is raising 255 - x by y, capped
// at 255, and taking 255 minus that again: so one saturating addition
// serves both signs, the bytes flipped before and after for a negative one.
class ColourShift {
 public:
  explicit ColourShift(int8_t amount)
      : flip(amount < 0 ? ColourBytes : 0u),
        step(static_cast<uint32_t>(amount < 0 ? -amount : amount) * EachChannel) {}

  PackedColour applyTo(PackedColour colour) const {
    const uint32_t x = colour ^ flip;
    const uint32_t low = (x & LowBits) + (step & LowBits);
    const uint32_t sum = low ^ ((x ^ step) & HighBits);
    const uint32_t carry = ((x & step) | (low & (x | step))) & HighBits;
    const uint32_t saturated = sum | ((carry >> 7) * 0xFFu);
    return (colour & ~ColourBytes) | ((saturated ^ flip) & ColourBytes);
  }

 private:
  static constexpr uint32_t ColourBytes = 0x00FFFFFFu;
  static constexpr uint32_t LowBits = 0x007F7F7Fu;
  static constexpr uint32_t HighBits = 0x00808080u;
  static constexpr uint32_t EachChannel = 0x00010101u;
  uint32_t flip;
  uint32_t step;
};

// An opaque colour of the family: 4 picks, 7 for Grey.
PackedColour randomPaletteColour(PaletteKind kind, RandomGenerator& random);
