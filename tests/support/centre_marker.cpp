/*
 * Scans for a corner that could start the marker, then checks the whole square and its border of
 * sky.
 */
#include "support/centre_marker.h"

#include "support/colour_probe.h"

namespace test_support {
namespace {

constexpr int MarkerSize = 5;

bool isSky(const WindowPicture& picture, int x, int y) {
  static const Rgb sky = skyColour();
  return near(colourAt(picture, x, y), sky, FlatTolerance);
}

// A square of one colour, not sky, from (x, y), with sky all round it.
bool isMarkerAt(const WindowPicture& picture, int x, int y) {
  // Covers 7 by 7 pixels, from -1 to 5; the caller's bounds keep that ring inside the picture.
  for (int j = -1; j <= MarkerSize; ++j) {
    for (int i = -1; i <= MarkerSize; ++i) {
      const bool ring = i < 0 || j < 0 || i == MarkerSize || j == MarkerSize;
      const bool expected =
          ring ? isSky(picture, x + i, y + j) : picture.at(x + i, y + j) == picture.at(x, y);
      if (!expected) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<MarkerPoint> centreMarker(const WindowPicture& picture) {
  for (int y = 1; y + MarkerSize < picture.height; ++y) {
    for (int x = 1; x + MarkerSize < picture.width; ++x) {
      // A cheap test for a top left corner, which spares most pixels the full check. A square from
      // (10, 20) has its middle at (12.5, 22.5).
      if (isSky(picture, x, y) || !isSky(picture, x - 1, y) || !isSky(picture, x, y - 1)) continue;
      if (isMarkerAt(picture, x, y)) return MarkerPoint{x + MarkerSize / 2.0, y + MarkerSize / 2.0};
    }
  }
  return std::nullopt;
}

}  // namespace test_support
