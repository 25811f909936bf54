#pragma once
// Colour probes in the manner of piglit's: a rectangle of a picture, the
// colour expected there and a tolerance per channel; a failure names the
// first pixel off, the colour expected and the colour observed. For GL
// read-backs (probes.h) and for windows read from the X server (x_driver.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/probes.h"
#include "support/x_driver.h"

namespace test_support {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// "102,153,230"
std::string describe(Rgb colour);

// A colour of the program (channels from 0 to 1) as an 8-bit buffer holds
// it: each channel times 255 in float, rounded half up, as Mesa converts.
Rgb eightBit(const float (&colour)[4]);
// The program's sky colour (render/frame.h) in 8 bits.
Rgb skyColour();

Rgb colourAt(const Pixels& pixels, int32_t x, int32_t yFromTop);
Rgb colourAt(const WindowPicture& picture, int32_t x, int32_t y);

// Every channel within `tolerance` of the other's.
bool near(Rgb a, Rgb b, int tolerance);

// Rows from the top, as the pictures are.
struct Rect {
  int32_t x = 0, y = 0, width = 1, height = 1;
};

// The tolerance for a colour the GL cleared or drew flat: one step of 8 bits
// either way covers any rounding of the conversion.
constexpr int FlatTolerance = 1;

// Every pixel of `rect` is `expected` within `tolerance`.
::testing::AssertionResult probeRect(const Pixels& pixels, Rect rect, Rgb expected,
                                     int tolerance = FlatTolerance);
::testing::AssertionResult probeRect(const WindowPicture& picture, Rect rect, Rgb expected,
                                     int tolerance = FlatTolerance);
// One pixel.
::testing::AssertionResult probePixel(const Pixels& pixels, int32_t x, int32_t yFromTop,
                                      Rgb expected, int tolerance = FlatTolerance);

// Whether any pixel of the picture shows `colour` within `tolerance`.
bool showsAnywhere(const WindowPicture& picture, Rgb colour, int tolerance = FlatTolerance);

}  // namespace test_support
