/*
 * Compares pixels of GL read-backs and window pictures with expected colours. The colourAt
 * overloads turn both kinds of picture into Rgb, so one template, probeAll, serves every probe,
 * and near decides each match. Program colours in floats go through eightBit first, to be compared
 * in the same 8-bit terms.
 */
#include "support/colour_probe.h"

#include <cmath>
#include <cstdlib>

#include "render/frame.h"

namespace test_support {
namespace {

// Half rounds up: 0.5 gives 127.5, then floor(128.0) = 128. Nothing is clamped, so channels should
// lie from 0 to 1.
int toByte(float channel) {
  const float scaled = channel * 255.0f;
  return static_cast<int>(std::floor(scaled + 0.5f));
}

template <typename Picture>
::testing::AssertionResult probeAll(const Picture& picture, Rect rect, Rgb expected,
                                    int tolerance) {
  // Checked before any read, so a misplaced rectangle is reported as such rather than as a wrong
  // colour.
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > picture.width ||
      rect.y + rect.height > picture.height)
    return ::testing::AssertionFailure()
           << "probe rectangle " << rect.x << "," << rect.y << " " << rect.width << "x"
           << rect.height << " lies outside the " << picture.width << "x" << picture.height
           << " picture";
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
      const Rgb observed = colourAt(picture, x, y);
      if (!near(observed, expected, tolerance))
        return ::testing::AssertionFailure()
               << "probe at (" << x << ", " << y << "): expected " << describe(expected) << " (±"
               << tolerance << "), observed " << describe(observed);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

std::string describe(Rgb colour) {
  return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
         std::to_string(colour.b);
}

// The fourth channel, alpha, is dropped: Rgb has no place for it.
Rgb eightBit(const float (&colour)[4]) {
  return {toByte(colour[0]), toByte(colour[1]), toByte(colour[2])};
}

Rgb skyColour() { return eightBit(SkyColour); }

Rgb colourAt(const Pixels& pixels, int32_t x, int32_t yFromTop) {
  const Rgba p = pixels.at(x, yFromTop);
  return {p.r, p.g, p.b};
}

Rgb colourAt(const WindowPicture& picture, int32_t x, int32_t y) {
  const uint32_t p = picture.at(x, y);
  // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x6699E6 gives 102,153,230.
  return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
          static_cast<int>(p & 0xFF)};
}

// Channels are ints, so a difference may go below zero without wrapping, and a tolerance of 0 asks
// for equality.
bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult probeRect(const Pixels& pixels, Rect rect, Rgb expected, int tolerance) {
  return probeAll(pixels, rect, expected, tolerance);
}

::testing::AssertionResult probeRect(const WindowPicture& picture, Rect rect, Rgb expected,
                                     int tolerance) {
  return probeAll(picture, rect, expected, tolerance);
}

::testing::AssertionResult probePixel(const Pixels& pixels, int32_t x, int32_t yFromTop,
                                      Rgb expected, int tolerance) {
  return probeAll(pixels, Rect{x, yFromTop, 1, 1}, expected, tolerance);
}

// Stops at the first match; a false answer has looked at the whole picture.
bool showsAnywhere(const WindowPicture& picture, Rgb colour, int tolerance) {
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x)
      if (near(colourAt(picture, x, y), colour, tolerance)) return true;
  return false;
}

}  // namespace test_support
