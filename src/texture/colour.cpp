#include "texture/colour.h"

#include <cstdlib>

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
