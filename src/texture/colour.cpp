/*
 * Picks one brightness and two offsets, then dims the channels outside the family, or for Grey
 * lowers all three slightly.
 */
#include "texture/colour.h"

PackedColour randomPaletteColour(PaletteKind kind, RandomGenerator& random) {
  const int base = random.next() % 127 + 128;
  const int offsetA = random.next() % 32;
  const int offsetB = random.next() % 32;
  random.next();  // picked and discarded: later picks depend on its place
  int red = base;
  int green = base;
  int blue = base;
  switch (kind) {
    case PaletteKind::Red:
      green = (base - offsetA) / 4;
      blue = (base - offsetB) / 8;
      break;
    case PaletteKind::Green:
      // Divides first, so the result is a multiple of 3: base 200 with offset 10 gives 190 / 4 =
      // 47, then 141.
      blue = (base - offsetA) / 4 * 3;
      red = (base - offsetB) / 4 * 3;
      break;
    case PaletteKind::Blue:
      green = (base - offsetA) / 4 * 3;
      red = (base - offsetB) / 4 * 3;
      break;
    case PaletteKind::Grey:
      red -= random.next() % 16;
      green -= random.next() % 32;
      blue -= random.next() % 32;
      break;
  }
  return packColour(red, green, blue, ChannelMax);
}
