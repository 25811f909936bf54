/*
 * Decodes a PNG through libpng's simplified API in two stages, header then pixels; a failure in
 * either returns early with ok still false and libpng's message.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstring>

DecodedPng readPng(const std::string& path) {
  DecodedPng decoded;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    decoded.message = image.message;
    return decoded;
  }
  // Chosen before PNG_IMAGE_SIZE and the second stage, which both follow it: 3 bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
    decoded.message = image.message;
    return decoded;
  }
  decoded.ok = true;
  return decoded;
}
