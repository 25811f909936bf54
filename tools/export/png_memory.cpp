#include "export/png_memory.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>
#include <string>

namespace exporter {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* encoded = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  encoded->insert(encoded->end(), data, data + length);
}

void flushNothing(png_structp) {}

}  // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& pixels, int width, int height,
                               int channels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot encode a PNG: out of memory");
  }
  std::vector<uint8_t> encoded;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * width * channels]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode a PNG");
  }
  png_set_write_fn(png, &encoded, appendBytes, flushNothing);
  // zlib's best level takes twice as long here for half a percent less.
  png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
  // Only the pixels: no gamma, colour space or time chunk. glTF says how
  // each image is read (colour as sRGB, normals as plain numbers).
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return encoded;
}

}  // namespace exporter
