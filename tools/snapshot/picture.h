#pragma once
// A picture read back from the GL and its PNG form.
#include <cstdint>
#include <string>
#include <vector>

namespace snapshot {

// 8-bit red, green, blue; rows bottom-up as the GL reads them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The colour buffer of the current context's read buffer, whole.
Picture readPicture(int width, int height);

// The picture as the bytes of a PNG file, top row first. They depend on the
// pixels alone (no time stamp), so one picture always gives one file.
// Throws std::runtime_error when libpng fails.
std::string encodePng(const Picture& picture);

}  // namespace snapshot
