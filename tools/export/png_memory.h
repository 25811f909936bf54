#pragma once
// PNG encoding into memory, for images that go inside another file.
#include <cstdint>
#include <vector>

namespace exporter {

// 8-bit pixels, top row first, `channels` 3 (RGB) or 4 (RGBA) per pixel.
// The bytes depend on the pixels alone (no time stamp), so one image always
// gives one encoding. Throws std::runtime_error
// when libpng fails.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& pixels, int width, int height,
                               int channels);

}  // namespace exporter
