#pragma once
// Decodes a PNG file for the tests, independently of how it was written.
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
  bool ok = false;
  std::string message;  // libpng's, when not ok
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first

  // Red, green, blue of pixel (x, y), y counted from the top.
  const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

DecodedPng readPng(const std::string& path);
