#include "export/png_memory.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace exporter {
namespace {

// What libpng reports while encoding, kept instead of printed: its own
// error and warning functions write to stderr, and the tool has one line
// of its own to say.
struct Encoding {
  std::vector<uint8_t> bytes;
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
    encoding.bytes.insert(encoding.bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    encoding.outOfMemory = true;
  }
  // Outside the handler: libpng leaves by longjmp.
  if (encoding.outOfMemory) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

[[noreturn]] void fail(const Encoding& encoding) {
  if (encoding.outOfMemory) throw std::bad_alloc();
  throw std::runtime_error("cannot encode a PNG" +
                           (encoding.message.empty() ? "" : ": " + encoding.message));
}

}  // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& pixels, int width, int height,
                               int channels) {
  Encoding encoding;
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &encoding, keepError,
                                              ignoreWarning, &encoding, allocate, release);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    fail(encoding);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * width * channels]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fail(encoding);
  }
  png_set_write_fn(png, &encoding, appendBytes, flushNothing);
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
  return std::move(encoding.bytes);
}

}  // namespace exporter
