/*
 * Encodes a small known picture as PNG and checks the result in two ways: decoded again for size,
 * row order and channels, and byte for byte against a second encoding. Both tests go through a
 * file in the temporary folder, which they remove at their end.
 */
#include "snapshot/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "png_reader.h"

namespace {

namespace fs = std::filesystem;

// A 3 x 2 picture whose every pixel differs, bottom row first as from the GL.
snapshot::Picture gradient() {
  snapshot::Picture picture;
  picture.width = 3;
  picture.height = 2;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Red carries the column and green the row, so a mirrored or flipped picture shows: column 2
      // of row 1 is 20, 101, 200.
      picture.rgb.push_back(static_cast<uint8_t>(10 * column));
      picture.rgb.push_back(static_cast<uint8_t>(100 + row));
      picture.rgb.push_back(200);
    }
  }
  return picture;
}

std::string writeToFile(const snapshot::Picture& picture, const std::string& name) {
  // The process id keeps concurrent runs apart; within one run, each file needs its own name.
  std::string path = (fs::temp_directory_path() / (name + std::to_string(::getpid()) + ".png")).string();
  // The unnamed stream closes as this statement ends, so the file is complete before its path is
  // returned.
  std::ofstream(path, std::ios::binary) << snapshot::encodePng(picture);
  return path;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EncodePng, DecodesToTheSizeWithTheGlBottomRowLast) {
  std::string path = writeToFile(gradient(), "picture-test");
  DecodedPng decoded = readPng(path);
  ASSERT_TRUE(decoded.ok) << decoded.message;
  EXPECT_EQ(decoded.width, 3);
  EXPECT_EQ(decoded.height, 2);
  // The top row of the file is the GL's upper row (row 1).
  EXPECT_EQ(decoded.pixel(0, 0)[1], 101);
  EXPECT_EQ(decoded.pixel(2, 0)[0], 20);
  EXPECT_EQ(decoded.pixel(2, 1)[1], 100);
  EXPECT_EQ(decoded.pixel(1, 1)[2], 200);
  fs::remove(path);
}

TEST(EncodePng, OnePictureGivesOneFile) {
  std::string first = writeToFile(gradient(), "picture-first");
  std::string second = writeToFile(gradient(), "picture-second");
  EXPECT_EQ(bytesOf(first), bytesOf(second));
  fs::remove(first);
  fs::remove(second);
}

}  // namespace
