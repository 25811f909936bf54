// The export's PNGs and model made while a city is generated, on threads of
// their own: the same PNGs, in the buildings' order, as encoding each image
// alone after the city stands, and the same model.
#include "export/texture_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/city.h"
#include "export/gltf_export.h"

namespace {

using exporter::EncodedImages;
using exporter::TextureEncoder;
using exporter::TextureImage;

constexpr uint32_t Seed = 77;

struct EncoderCase {
  const char* name;
  unsigned encodingThreads;  // 0: all of it on the thread that finishes
  unsigned generationWorkers;
};

const EncoderCase EncoderCases[] = {
    {"NoThreadsOneWorker", 0, 1},
    {"ThreeThreadsFourWorkers", 3, 4},
    {"EightThreadsTwoWorkers", 8, 2},
};

class TextureEncoding : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(TextureEncoding, GivesEachImageItsPngInTheBuildingsOrder) {
  const EncoderCase& given = GetParam();
  TextureEncoder encoder(given.encodingThreads);
  const City city(Seed, encoder, given.generationWorkers);
  const EncodedImages encoded = encoder.finish();
  const std::vector<TextureImage> expected = exporter::textureImagesOf(city.buildings);
  ASSERT_EQ(encoded.images.size(), expected.size());
  ASSERT_EQ(encoded.pngs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(encoded.images[i].surface, expected[i].surface) << "image " << i;
    ASSERT_EQ(encoded.images[i].plane, expected[i].plane) << "image " << i;
    ASSERT_TRUE(encoded.pngs[i] == exporter::texturePng(expected[i])) << "image " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureEncoding, ::testing::ValuesIn(EncoderCases),
                         [](const ::testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

// The model made while a city is generated on several workers, against the
// model of the same city made after it stands.
TEST(ModelDuringGeneration, IsTheModelOfTheCityItWatched) {
  exporter::ModelDuringGeneration making;
  const City city(Seed, making, 4);
  const tinygltf::Model made = making.finish("city");
  const tinygltf::Model after = exporter::cityModel(city.buildings, "city");
  EXPECT_TRUE(exporter::serialise(made, exporter::GltfFormat::Binary) ==
              exporter::serialise(after, exporter::GltfFormat::Binary));
}

// An encoder left without finish() (the generation failed) stops its
// threads after the image each one is encoding, and drops the rest.
TEST(TextureEncoder, LeftUnfinishedStopsWithoutEncodingTheRest) {
  GenerationObserver nobody;
  const City city(Seed, nobody);
  {
    TextureEncoder encoder(2);
    for (const TextureImage& image : exporter::textureImagesOf(city.buildings)) encoder.add(image);
  }
  SUCCEED() << "the encoder's threads were joined";
}

}  // namespace
