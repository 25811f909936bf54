#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "picture/picture.h"

std::string encodePng(const Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // A negative stride hands the rows over last first: the GL's bottom row
  // becomes the PNG's last.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  std::string bytes;
  bool encoded = png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), stride,
                                           nullptr) != 0;
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), stride,
                                        nullptr) != 0;
    bytes.resize(size);
  }
  if (!encoded) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot encode the PNG: " + message);
  }
  return bytes;
}
