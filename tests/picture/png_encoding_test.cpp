// The PNG form of pictures and pixels, decoded by libpng's reading side.
#include "picture/png_encoding.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "picture/picture.h"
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

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The names of the file's chunks, in order.
std::vector<std::string> chunkNames(const std::string& png) {
  constexpr size_t Signature = 8, LengthAndName = 8, Checksum = 4;
  std::vector<std::string> names;
  for (size_t at = Signature; at + LengthAndName <= png.size();) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
    const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    names.push_back(png.substr(at + 4, 4));
    at += LengthAndName + length + Checksum;
  }
  return names;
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

TEST(EncodePng, APictureSaysItsColoursAreSrgbAndNothingElse) {
  const std::vector<std::string> expected = {"IHDR", "sRGB", "IDAT", "IEND"};
  EXPECT_EQ(chunkNames(encodePng(gradient())), expected);
}

// Bytes that do not compress, the same every run.
struct Noise {
  uint32_t state = 1;
  uint8_t next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  }
};

// Pixels that every filter treats differently: a ramp, noise and flat runs.
std::vector<uint8_t> mixedPixels(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  Noise noise;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const size_t row = i / (static_cast<size_t>(width) * 3);
    pixels[i] = static_cast<uint8_t>(row % 3 == 0 ? i : row % 3 == 1 ? noise.next() : 77);
  }
  return pixels;
}

struct SettingsCase {
  const char* name;
  PngSettings settings;
  bool bottomUp;
};

const SettingsCase SettingsCases[] = {
    {"AdaptiveLevel6TopDown", {PngFilters::Adaptive, 6, false}, false},
    {"AdaptiveLevel9BottomUp", {PngFilters::Adaptive, 9, true}, true},
    {"NoFilterLevel1TopDown", {PngFilters::None, 1, false}, false},
    {"NoFilterLevel0BottomUp", {PngFilters::None, 0, false}, true},
    {"NoFilterLevel6WithSrgb", {PngFilters::None, 6, true}, false},
    {"SubFilterLevel3BottomUp", {PngFilters::Sub, 3, false}, true},
};

class EncodePngSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(EncodePngSettings, KeepEveryPixelInItsPlace) {
  constexpr int Width = 37, Height = 23;
  const std::vector<uint8_t> pixels = mixedPixels(Width, Height);
  const SettingsCase& given = GetParam();
  const std::string png =
      encodePng(PixelRows{pixels.data(), Width, Height, 3, given.bottomUp}, given.settings);
  const DecodedPng decoded = decode(png);
  ASSERT_TRUE(decoded.ok) << decoded.message;
  ASSERT_EQ(decoded.width, Width);
  ASSERT_EQ(decoded.height, Height);
  const size_t rowBytes = Width * 3;
  for (int y = 0; y < Height; ++y) {
    const int source = given.bottomUp ? Height - 1 - y : y;
    const std::vector<uint8_t> expected(pixels.begin() + source * rowBytes,
                                        pixels.begin() + (source + 1) * rowBytes);
    const std::vector<uint8_t> found(decoded.rgb.begin() + y * rowBytes,
                                     decoded.rgb.begin() + (y + 1) * rowBytes);
    ASSERT_EQ(found, expected) << "file row " << y << " is not pixel row " << source;
  }
  const std::vector<std::string> chunks = chunkNames(png);
  EXPECT_EQ(std::set<std::string>(chunks.begin(), chunks.end()).count("sRGB"),
            given.settings.srgbChunk ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodePngSettings, ::testing::ValuesIn(SettingsCases),
                         caseName<SettingsCase>);

TEST(EncodePng, LibpngsRefusalIsAnErrorWithItsReason) {
  const uint8_t pixel[3] = {1, 2, 3};
  try {
    encodePng(PixelRows{pixel, 0, 1, 3, false}, PngSettings{});
    FAIL() << "an image 0 pixels wide was encoded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot encode the PNG: "), std::string::npos)
        << error.what();
  }
}

// The process's address space, in bytes, from /proc/self/statm's first field.
rlim_t addressSpaceBytes() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::abort();
  std::fclose(statm);
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Exits 0 when encoding the picture with only `headroom` more bytes of
// address space fails with std::bad_alloc, 1 on any other error, 2 when it
// succeeds.
[[noreturn]] void encodeWithHeadroom(const Picture& picture, rlim_t headroom) {
  const rlimit limit{addressSpaceBytes() + headroom, RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  try {
    encodePng(picture);
  } catch (const std::bad_alloc&) {
    std::_Exit(0);
  } catch (const std::exception&) {
    std::_Exit(1);
  }
  std::_Exit(2);
}

Picture noisePicture(int side) {
  Picture picture;
  picture.width = side;
  picture.height = side;
  picture.rgb.resize(static_cast<size_t>(side) * side * 3);
  Noise noise;
  for (uint8_t& value : picture.rgb) value = noise.next();
  return picture;
}

struct MemoryCase {
  const char* name;
  int side;
  rlim_t headroom;
};

// No headroom: libpng's and zlib's own allocations fail before any output.
// 1 MiB: they succeed and the output's does not (a 1024 x 1024 PNG of noise
// takes 3 MiB).
const MemoryCase MemoryCases[] = {
    {"InLibpngOrZlib", 64, 0},
    {"ForTheOutput", 1024, 1 << 20},
};

class EncodePngOutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

// In a child process whose address space may grow by only so much: whichever
// allocation fails, it comes out as std::bad_alloc, which the programs report
// as "out of memory".
TEST_P(EncodePngOutOfMemory, IsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory, so an address-space limit "
                  "stops its allocator rather than libpng's";
#endif
  const Picture picture = noisePicture(GetParam().side);
  EXPECT_EXIT(encodeWithHeadroom(picture, GetParam().headroom), ::testing::ExitedWithCode(0), "")
      << "exit 1: another error than std::bad_alloc; 2: the limit left room to encode";
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodePngOutOfMemory, ::testing::ValuesIn(MemoryCases),
                         caseName<MemoryCase>);

}  // namespace
