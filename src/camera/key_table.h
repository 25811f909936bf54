#pragma once
#include <cstdint>

// One flag per virtual-key code 0-255, non-zero while the key is held.
// Written only by the window procedure, read by the camera.
class KeyTable {
 public:
  // The code is taken modulo 256, as an unsigned 8-bit argument.
  uint8_t isHeld(uint8_t code) const { return flags[code]; }

  uint8_t flags[256] = {};
};
