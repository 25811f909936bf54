#pragma once
// PNG encoding into memory, for images that go inside another file.
#include <cstdint>
#include <vector>

namespace exporter {

// 8-bit pixels, top row first, `channels` 3 (RGB) or 4 (RGBA) per pixel.
// The bytes depend on the pixels alone (no time stamp), so one image always
// gives one encoding. Throws std::bad_alloc when memory runs out (libpng's,
// zlib's or the output's), std::runtime_error with libpng's reason when it
// fails otherwise; libpng prints nothing.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& pixels, int width, int height,
                               int channels);

}  // namespace exporter
