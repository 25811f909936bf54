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

// An opaque colour of the family: 4 draws, 7 for Grey.
PackedColour randomPaletteColour(PaletteKind kind, RandomGenerator& random);
