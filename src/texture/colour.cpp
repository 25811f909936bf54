#include "texture/colour.h"

#include <cstdlib>

namespace {

constexpr int ChannelMax = 255;
constexpr int AlphaShift = 24;

int channelOf(PackedColour colour, int index) {
  return static_cast<int>((colour >> (8 * index)) & 0xFFu);
}

int clampChannel(int value) {
  if (value > ChannelMax) return ChannelMax;
  if (value < 0) return 0;
  return value;
}

}  // namespace

PackedColour packColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<PackedColour>(r) | static_cast<PackedColour>(g) << 8 |
         static_cast<PackedColour>(b) << 16 | static_cast<PackedColour>(a) << AlphaShift;
}

PackedColour adjustColour(PackedColour colour, int8_t amount, ChannelMask channels) {
  PackedColour result = colour & (0xFFu << AlphaShift);
  for (int index = 0; index < 3; ++index) {
    int value = channelOf(colour, index);
    if (channels & (1u << index)) value = clampChannel(value + amount);
    result |= static_cast<PackedColour>(value) << (8 * index);
  }
  return result;
}

PackedColour randomPaletteColour(PaletteKind kind) {
  const int base = rand() % 127 + 128;
  const int offsetA = rand() % 32;
  const int offsetB = rand() % 32;
  rand();  // drawn and discarded: later draws depend on its place
  int red = base;
  int green = base;
  int blue = base;
  switch (kind) {
    case PaletteKind::Red:
      green = (base - offsetA) / 4;
      blue = (base - offsetB) / 8;
      break;
    case PaletteKind::Green:
      blue = (base - offsetA) / 4 * 3;
      red = (base - offsetB) / 4 * 3;
      break;
    case PaletteKind::Blue:
      green = (base - offsetA) / 4 * 3;
      red = (base - offsetB) / 4 * 3;
      break;
    case PaletteKind::Grey:
      red -= rand() % 16;
      green -= rand() % 32;
      blue -= rand() % 32;
      break;
  }
  return packColour(red, green, blue, ChannelMax);
}
