#include "picture/picture.h"

#include "picture/png_encoding.h"

namespace {

constexpr int RgbChannels = 3;

// The screenshots' files as they have always been: a viewer shows them as
// the window showed them.
constexpr PngSettings PictureSettings{PngFilters::Adaptive, 6, true};

}  // namespace

std::string encodePng(const Picture& picture) {
  return encodePng(PixelRows{picture.rgb.data(), picture.width, picture.height, RgbChannels, true},
                   PictureSettings);
}
