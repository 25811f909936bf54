#pragma once
// The city's centre marker in a picture of the demo's window: a 5-pixel
// square of one colour in the open ground around the origin, with the sky
// all round it. Where it has gone shows how the view has moved.
#include <optional>

#include "support/x_driver.h"

namespace test_support {

struct MarkerPoint {
  double x = 0, y = 0;  // the square's middle, in pixels from the top left
};

// The first such square, row by row from the top; none when the picture has
// none (off the window, or hidden by a building).
std::optional<MarkerPoint> centreMarker(const WindowPicture& picture);

}  // namespace test_support
