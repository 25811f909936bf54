#pragma once
// Reading back what the GL drew: the colour buffer as RGBA rows from the top
// down, and depth, over the current viewport. Every GL test reads pixels and
// depth through these.
#include <cstdint>
#include <vector>

namespace test_support {

struct Rgba {
  int r, g, b, a;
};

// RGBA bytes, rows from the top of the drawable down.
struct Pixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;

  Rgba at(int32_t x, int32_t yFromTop) const;
};

// Depth values, rows from the top down.
struct Depths {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<float> values;

  float at(int32_t x, int32_t yFromTop) const;
};

// The current read framebuffer's buffer `buffer` (GL_BACK or GL_FRONT) over
// the whole viewport.
Pixels readPixels(unsigned buffer);
// The depth buffer over the whole viewport.
Depths readDepths();

}  // namespace test_support
