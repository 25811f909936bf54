#pragma once
// The one PNG encoder, for every output that makes PNGs (screenshots,
// snapshots, the export's textures), each with its own settings.
#include <cstdint>
#include <string>

// 8-bit pixels in memory, rows without gaps between them.
struct PixelRows {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int channels = 3;  // 3 RGB, 4 RGBA
  // Rows last first, as the GL reads them back: the last row becomes the
  // file's top one.
  bool bottomUp = false;
};

// How each row is filtered before zlib sees it.
enum class PngFilters {
  Adaptive,  // libpng tries all five filters on every row and keeps the best
  None,      // every row as it is
  Sub,       // each byte less the one a pixel to its left
};

struct PngSettings {
  PngFilters filters = PngFilters::Adaptive;
  int zlibLevel = 6;  // 0 (stored) to 9 (smallest)
  // An sRGB chunk, which tells a viewer that the colours are sRGB. glTF
  // says it for its images itself.
  bool srgbChunk = false;
};

// The bytes of the PNG file, in one pass. They depend on the pixels and the
// settings alone (no time stamp), so one image always gives one file.
// libpng prints nothing. Throws std::bad_alloc when memory runs out
// (libpng's, zlib's or the output's), std::runtime_error with libpng's
// reason when it fails otherwise.
std::string encodePng(const PixelRows& image, const PngSettings& settings);
