#include "picture/png_encoding.h"

#include <png.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// What libpng reports while encoding, kept instead of printed: its own
// error and warning functions write to stderr, and each program has one
// line of its own to say.
struct Encoding {
  std::string bytes;
  std::string message;
  // An allocation failed, libpng's own (zlib's included) or the output's.
  bool outOfMemory = false;
};

Encoding& encodingOf(png_structp png) { return *static_cast<Encoding*>(png_get_error_ptr(png)); }

png_voidp allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) static_cast<Encoding*>(png_get_mem_ptr(png))->outOfMemory = true;
  return memory;
}

void release(png_structp, png_voidp memory) { std::free(memory); }

[[noreturn]] void keepError(png_structp png, png_const_charp message) {
  encodingOf(png).message = message ? message : "";
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  Encoding& encoding = encodingOf(png);
  try {
    encoding.bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    encoding.outOfMemory = true;
  }
  // Outside the handler: libpng leaves by longjmp.
  if (encoding.outOfMemory) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

[[noreturn]] void fail(const Encoding& encoding) {
  if (encoding.outOfMemory) throw std::bad_alloc();
  throw std::runtime_error("cannot encode the PNG" +
                           (encoding.message.empty() ? "" : ": " + encoding.message));
}

// The rows in the file's order, top first.
std::vector<png_bytep> rowsOf(const PixelRows& image) {
  const size_t rowBytes = static_cast<size_t>(image.width) * image.channels;
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    const size_t source = image.bottomUp ? rows.size() - 1 - y : y;
    rows[y] = const_cast<png_bytep>(image.pixels + source * rowBytes);
  }
  return rows;
}

int filterMask(PngFilters filters) {
  switch (filters) {
    case PngFilters::Adaptive: return PNG_ALL_FILTERS;
    case PngFilters::None: return PNG_FILTER_NONE;
    case PngFilters::Sub: return PNG_FILTER_SUB;
  }
  return PNG_ALL_FILTERS;
}

void applySettings(png_structp png, png_infop info, const PngSettings& settings) {
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filterMask(settings.filters));
  png_set_compression_level(png, settings.zlibLevel);
  if (settings.srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
}

}  // namespace

std::string encodePng(const PixelRows& image, const PngSettings& settings) {
  Encoding encoding;
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &encoding, keepError,
                                              ignoreWarning, &encoding, allocate, release);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    fail(encoding);
  }
  std::vector<png_bytep> rows = rowsOf(image);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fail(encoding);
  }
  png_set_write_fn(png, &encoding, appendBytes, flushNothing);
  // Only the pixels (and the sRGB chunk when asked for): no gamma, colour
  // space or time chunk.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  applySettings(png, info, settings);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::move(encoding.bytes);
}
