#pragma once
// A picture as the GL reads it back, and its PNG form.
#include <cstdint>
#include <string>
#include <vector>

// 8-bit red, green, blue; rows bottom-up as the GL reads them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The bytes of the picture's PNG file, top row first. They depend on the
// pixels alone (no time stamp), so one picture always gives one file.
// Throws std::bad_alloc when memory runs out, std::runtime_error when
// libpng fails otherwise.
std::string encodePng(const Picture& picture);
