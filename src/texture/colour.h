#pragma once
#include <cstdint>

// Red in bits 0-7, then green, blue, alpha: the byte order in which GL reads
// GL_RGBA / GL_UNSIGNED_BYTE.
using PackedColour = uint32_t;

// Bit 1 red, 2 green, 4 blue; alpha is never named.
using ChannelMask = uint8_t;
constexpr ChannelMask AllChannels = 7;

enum class PaletteKind : int { Grey = 0, Red = 1, Green = 2, Blue = 4 };

PackedColour packColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Adds amount to each named channel, clamped to 0..255; alpha is kept.
PackedColour adjustColour(PackedColour colour, int8_t amount, ChannelMask channels);
// An opaque colour of the family, drawn from rand() (4 draws; 7 for Grey).
PackedColour randomPaletteColour(PaletteKind kind);
