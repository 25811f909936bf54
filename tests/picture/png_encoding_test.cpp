// The PNG form of a picture, decoded by libpng's reading side.
#include "picture/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// A 3 x 2 picture whose every pixel differs, bottom row first as from the GL.
Picture gradient() {
  Picture picture;
  picture.width = 3;
  picture.height = 2;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      picture.rgb.push_back(static_cast<uint8_t>(10 * column));
      picture.rgb.push_back(static_cast<uint8_t>(100 + row));
      picture.rgb.push_back(200);
    }
  }
  return picture;
}

DecodedPng decode(const std::string& bytes) {
  const fs::path path =
      fs::temp_directory_path() / ("png-encoding-" + std::to_string(::getpid()) + ".png");
  std::ofstream(path, std::ios::binary) << bytes;
  DecodedPng decoded = readPng(path.string());
  fs::remove(path);
  return decoded;
}

TEST(EncodePng, DecodesToTheSizeWithTheGlBottomRowLast) {
  DecodedPng decoded = decode(encodePng(gradient()));
  ASSERT_TRUE(decoded.ok) << decoded.message;
  EXPECT_EQ(decoded.width, 3);
  EXPECT_EQ(decoded.height, 2);
  // The top row of the file is the GL's upper row (row 1).
  EXPECT_EQ(decoded.pixel(0, 0)[1], 101);
  EXPECT_EQ(decoded.pixel(2, 0)[0], 20);
  EXPECT_EQ(decoded.pixel(2, 1)[1], 100);
  EXPECT_EQ(decoded.pixel(1, 1)[2], 200);
}

TEST(EncodePng, OnePictureGivesOneFile) { EXPECT_EQ(encodePng(gradient()), encodePng(gradient())); }

}  // namespace
