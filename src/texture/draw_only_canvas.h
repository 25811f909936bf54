#pragma once
// A canvas that takes every painting call and paints nothing. A design run
// against it makes exactly the draws that painting it makes, in the same
// order, at a fraction of the cost: how generation finds where each
// surface's draws begin without painting it.
#include <cstdint>

#include "texture/colour.h"

struct DrawOnlyCanvas {
  void fill(PackedColour) {}
  void drawRow(uint8_t, uint8_t, uint8_t, PackedColour, float) {}
  void drawColumn(uint8_t, uint8_t, uint8_t, PackedColour, float) {}
  void drawFramedRect(uint8_t, uint8_t, uint8_t, uint8_t, PackedColour, PackedColour, float) {}
  void bumpGroup(uint8_t, uint8_t, int8_t, float) {}
};
