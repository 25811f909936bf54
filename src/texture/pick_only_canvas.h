#pragma once
// A canvas that takes every painting call and paints nothing. A design run
// against it makes exactly the picks that painting it makes, in the same
// order, at a fraction of the cost: how generation finds where each
// surface's picks begin without painting it.
#include <cstdint>

#include "texture/colour.h"

struct PickOnlyCanvas {
  void fill(PackedColour) {}
  void paintRow(uint8_t, uint8_t, uint8_t, PackedColour, float) {}
  void paintColumn(uint8_t, uint8_t, uint8_t, PackedColour, float) {}
  void paintFramedRect(uint8_t, uint8_t, uint8_t, uint8_t, PackedColour, PackedColour, float) {}
  void bumpGroup(uint8_t, uint8_t, int8_t, float) {}
};
