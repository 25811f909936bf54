// The model city-export wrote for one seed (once per test run, by the
// export_model fixture), read back through tinygltf and held against the
// same city generated here in memory: the geometry must be what the
// buildings draw and the images what their textures upload.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "city/city.h"
#include "export/gltf_camera.h"
#include "export/gltf_export.h"
#include "gltf_reading.h"
#include "support/files.h"
#include "support/layout_pin.h"

namespace exporter {
void PrintTo(GltfFormat format, std::ostream* out) { *out << (format == GltfFormat::Text ? ".gltf" : ".glb"); }
}  // namespace exporter

namespace {

using namespace export_test;
using exporter::GltfFormat;

// The fixture's city: under the pinned layout (support/layout_pin.h), two
// lots of two equal corners each, and 8 lots that are not convex.
constexpr uint32_t Seed = MODEL_SEED;
constexpr size_t LotsWithEqualCorners = 2;
constexpr size_t LotsNotConvex = 8;
constexpr Point2 CapTexCoord[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// One vertex as the building sends it to the GL, in the city's axes.
struct DrawnVertex {
  Float3 position;
  Float3 normal;
  Point2 texCoord;
};

std::vector<DrawnVertex> drawnCaps(const Building& b) {
  std::vector<DrawnVertex> vertices;
  for (int j = 0; j < 4; ++j) vertices.push_back({b.bottom[j], b.downNormal, CapTexCoord[j]});
  for (int j = 0; j < 4; ++j) vertices.push_back({b.top[j], b.upNormal, CapTexCoord[j]});
  return vertices;
}

std::vector<DrawnVertex> drawnSides(const Building& b) {
  std::vector<DrawnVertex> vertices;
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 4; ++j) {
      vertices.push_back({b.sideVertex(k, j), b.sideNormal[k], b.sideTexCoord[k][j]});
    }
  }
  return vertices;
}

// glTF's y-up back to the city's z-up.
Float3 toCityAxes(Float3 v) { return {v.x, -v.z, v.y}; }

bool sameFloat3(Float3 a, Float3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The normal plane converted as documented: rows reversed, then 8 bits per
// component, as it is (every face normal points out, and so does the relief).
std::vector<uint8_t> expectedNormalTexels(const SurfaceTexture& texture) {
  std::vector<uint8_t> texels;
  for (int row = 0; row < TextureSize; ++row) {
    for (int x = 0; x < TextureSize; ++x) {
      const Float3& c = texture.normalPlane()[(TextureSize - 1 - row) * TextureSize + x];
      for (double component : {c.x, c.y, c.z}) {
        texels.push_back(static_cast<uint8_t>(std::lround(component * 255.0)));
      }
    }
  }
  return texels;
}

// Twice the area of the triangle, as a vector along its turning normal.
Vec turnOf(Vec a, Vec b, Vec c) { return crossOf(b - a, c - a); }

bool hasArea(Vec turn) { return dot(turn, turn) > 1e-12; }

// One triangle of a primitive: its corners' indices.
struct Triangle {
  uint16_t corner[3];
};

std::vector<Triangle> trianglesOf(const std::vector<uint16_t>& indices) {
  std::vector<Triangle> triangles;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) triangles.push_back({{indices[i], indices[i + 1], indices[i + 2]}});
  return triangles;
}

std::vector<uint8_t> colourTexels(const SurfaceTexture& texture) {
  std::vector<uint8_t> texels;
  for (PackedColour colour : texture.colourPlane()) {
    texels.push_back(colour & 0xFF);
    texels.push_back(colour >> 8 & 0xFF);
    texels.push_back(colour >> 16 & 0xFF);
    texels.push_back(colour >> 24 & 0xFF);
  }
  return texels;
}

std::vector<uint8_t> firstChannels(const tinygltf::Image& image, int channels) {
  std::vector<uint8_t> texels;
  for (size_t i = 0; i < image.image.size(); i += image.component) {
    texels.insert(texels.end(), &image.image[i], &image.image[i + channels]);
  }
  return texels;
}

// For each vertex of a primitive, its face: the first `drawn` vertices are
// the faces' corners, four each; every further one copies one of them
// (position, normal and texture coordinates), a corner split for the
// second triangle of its face. Short when a vertex copies none.
std::vector<size_t> faceOfEachVertex(const std::vector<Float3>& positions, const std::vector<Float3>& normals,
                                     const std::vector<Point2>& texCoords, size_t drawn) {
  std::vector<size_t> face;
  for (size_t v = 0; v < positions.size(); ++v) {
    if (v < drawn) {
      face.push_back(v / 4);
      continue;
    }
    size_t original = 0;
    while (original < drawn && !(sameFloat3(positions[original], positions[v]) &&
                                 sameFloat3(normals[original], normals[v]) &&
                                 texCoords[original].x == texCoords[v].x &&
                                 texCoords[original].y == texCoords[v].y)) {
      ++original;
    }
    if (original == drawn) break;
    face.push_back(original / 4);
  }
  return face;
}

// Where a PNG says its colour type: the signature (8), the IHDR's length and
// type (8), width and height (8), bit depth (1).
constexpr size_t PngColourTypeByte = 25;
constexpr unsigned char PngRgb = 2;

// A file of the export_model fixture, whole.
std::string fixtureFile(const char* name) {
  const std::filesystem::path path = std::filesystem::path(MODEL_FOLDER) / name;
  const std::string bytes = test_support::fileContents(path);
  EXPECT_FALSE(bytes.empty()) << path << " is missing: ctest's export_model fixture writes it";
  return bytes;
}

// The city and its export in both forms, read back, shared by every test.
struct ExportedCity {
  City* city = nullptr;
  tinygltf::Model text;
  tinygltf::Model binary;
};

ExportedCity* exported = nullptr;

class ExportedModel : public ::testing::TestWithParam<GltfFormat> {
 protected:
  static void SetUpTestSuite() {
    if (exported != nullptr) return;
    // Kept to the end of the process, as the demo keeps its scene.
    exported = new ExportedCity;
    GenerationObserver nobody;
    exported->city = new City(Seed, nobody);
    exported->text = loadModel(fixtureFile("city.gltf"));
    exported->binary = loadModel(fixtureFile("city.glb"));
  }

  // Every test indexes the meshes by building.
  void SetUp() override {
    ASSERT_EQ(model().meshes.size(), buildings().size())
        << "the model of seed " << Seed << " should hold one mesh per building of the city";
  }

  const tinygltf::Model& model() const {
    return GetParam() == GltfFormat::Text ? exported->text : exported->binary;
  }
  size_t buildingCount() const { return buildings().size(); }
  const Buildings& buildings() const { return exported->city->buildings; }
  const tinygltf::Primitive& capPrimitive(size_t b) const { return model().meshes[b].primitives[0]; }
  const tinygltf::Primitive& sidePrimitive(size_t b) const { return model().meshes[b].primitives[1]; }

  const tinygltf::Image& image(int textureIndex) const {
    return model().images.at(model().textures.at(textureIndex).source);
  }
};

TEST_P(ExportedModel, HoldsTheCityWithAMeshPerBuildingAndACameraNodePerView) {
  EXPECT_EQ(buildingCount(), static_cast<size_t>(exported->city->layout.buildingCount()));
  // The default city's asset records no layout: it stays what it was.
  EXPECT_FALSE(model().asset.extras.IsObject());
  ASSERT_EQ(model().scenes.size(), 1u);
  ASSERT_FALSE(model().scenes[0].nodes.empty());
  const tinygltf::Node& root = model().nodes.at(model().scenes[0].nodes[0]);
  EXPECT_EQ(root.name, "city");
  ASSERT_EQ(root.children.size(), buildingCount());
  for (size_t b = 0; b < buildingCount(); ++b) {
    const tinygltf::Node& node = model().nodes.at(root.children[b]);
    EXPECT_EQ(node.mesh, static_cast<int>(b));
    // Coordinates are converted, never transformed.
    EXPECT_TRUE(node.matrix.empty() && node.rotation.empty() && node.translation.empty() &&
                node.scale.empty());
    EXPECT_EQ(model().meshes[b].primitives.size(), 2u);
  }
  // Beside the city, one node per camera, in the cameras' order: the demo's
  // start view, then the view from the south, placed as the demo places them.
  const std::vector<exporter::AssetView> views = exporter::assetViews(std::nullopt);
  ASSERT_EQ(model().cameras.size(), views.size());
  ASSERT_EQ(model().scenes[0].nodes.size(), 1 + views.size());
  for (size_t i = 0; i < views.size(); ++i) {
    const tinygltf::Camera& camera = model().cameras[i];
    EXPECT_EQ(camera.name, views[i].name);
    EXPECT_EQ(camera.type, "perspective");
    EXPECT_DOUBLE_EQ(camera.perspective.yfov, 3.14159265358979323846 / 2);
    EXPECT_DOUBLE_EQ(camera.perspective.aspectRatio, 4.0 / 3.0);
    EXPECT_EQ(camera.perspective.znear, 1.0);
    EXPECT_EQ(camera.perspective.zfar, 8192.0);
    const tinygltf::Node& node = model().nodes.at(model().scenes[0].nodes[1 + i]);
    EXPECT_EQ(node.camera, static_cast<int>(i));
    EXPECT_EQ(node.name, views[i].name);
    EXPECT_EQ(node.mesh, -1);
    EXPECT_TRUE(node.children.empty() && node.matrix.empty() && node.scale.empty());
    const exporter::CameraPlacement placed = exporter::placementOf(views[i].camera);
    EXPECT_EQ(node.translation, std::vector<double>(placed.eye.begin(), placed.eye.end()));
    EXPECT_EQ(node.rotation, std::vector<double>(placed.rotation.begin(), placed.rotation.end()));
  }
}

TEST_P(ExportedModel, VerticesAreTheDrawnPositionsNormalsAndTexCoords) {
  size_t wrong = 0;
  std::string first;
  for (size_t b = 0; b < buildingCount(); ++b) {
    const Building& building = *buildings()[b];
    const std::pair<const tinygltf::Primitive*, std::vector<DrawnVertex>> surfaces[] = {
        {&capPrimitive(b), drawnCaps(building)}, {&sidePrimitive(b), drawnSides(building)}};
    for (const auto& [primitive, drawn] : surfaces) {
      const auto positions = readAccessor<Float3>(model(), primitive->attributes.at("POSITION"));
      const auto normals = readAccessor<Float3>(model(), primitive->attributes.at("NORMAL"));
      const auto texCoords = readAccessor<Point2>(model(), primitive->attributes.at("TEXCOORD_0"));
      ASSERT_GE(positions.size(), drawn.size());
      ASSERT_EQ(normals.size(), positions.size());
      ASSERT_EQ(texCoords.size(), positions.size());
      // After the corners as drawn, the second vertices of split corners.
      const std::vector<size_t> face = faceOfEachVertex(positions, normals, texCoords, drawn.size());
      EXPECT_EQ(face.size(), positions.size()) << "building " << b << ": a vertex that copies no corner";
      for (size_t v = 0; v < drawn.size(); ++v) {
        // The drawn normal, or exactly its opposite where it pointed in.
        const Float3 normal = toCityAxes(normals[v]);
        const Float3 opposite{-normal.x, -normal.y, -normal.z};
        const bool same = sameFloat3(toCityAxes(positions[v]), drawn[v].position) &&
                          (sameFloat3(normal, drawn[v].normal) || sameFloat3(opposite, drawn[v].normal)) &&
                          texCoords[v].x == drawn[v].texCoord.x &&
                          texCoords[v].y == drawn[v].texCoord.y;
        if (!same && wrong++ == 0) {
          first = "building " + std::to_string(b) + " vertex " + std::to_string(v);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0u) << "first at " << first;
}

TEST_P(ExportedModel, EachFaceIsTwoTrianglesTurningWithItsNormalLessThoseOfNoArea) {
  size_t leftOut = 0;
  for (size_t b = 0; b < buildingCount(); ++b) {
    for (const tinygltf::Primitive* primitive : {&capPrimitive(b), &sidePrimitive(b)}) {
      ASSERT_EQ(primitive->mode, TINYGLTF_MODE_TRIANGLES);
      const auto positions = readAccessor<Float3>(model(), primitive->attributes.at("POSITION"));
      const auto normals = readAccessor<Float3>(model(), primitive->attributes.at("NORMAL"));
      const auto texCoords = readAccessor<Point2>(model(), primitive->attributes.at("TEXCOORD_0"));
      const auto indices = readAccessor<uint16_t>(model(), primitive->indices);
      const size_t drawnCount = primitive == &capPrimitive(b) ? 8 : 16;
      const std::vector<size_t> faceOf = faceOfEachVertex(positions, normals, texCoords, drawnCount);
      ASSERT_EQ(faceOf.size(), positions.size()) << "building " << b;
      // The quads as drawn, split along 1-3: which of their halves have area.
      size_t withArea = 0;
      for (size_t first = 0; first < drawnCount; first += 4) {
        for (const std::array<size_t, 3>& half : {std::array<size_t, 3>{0, 1, 3}, {1, 2, 3}}) {
          const bool area = hasArea(turnOf(vec(positions[first + half[0]]), vec(positions[first + half[1]]),
                                           vec(positions[first + half[2]])));
          withArea += area ? 1 : 0;
          leftOut += area ? 0 : 1;
        }
      }
      ASSERT_EQ(indices.size(), withArea * 3) << "building " << b;
      for (const Triangle& t : trianglesOf(indices)) {
        // All three corners on one face, each once.
        const size_t face = faceOf.at(t.corner[0]);
        for (uint16_t corner : t.corner) ASSERT_EQ(faceOf.at(corner), face) << "building " << b;
        ASSERT_TRUE(t.corner[0] != t.corner[1] && t.corner[1] != t.corner[2] && t.corner[0] != t.corner[2]);
        const Vec turn = turnOf(vec(positions[t.corner[0]]), vec(positions[t.corner[1]]), vec(positions[t.corner[2]]));
        EXPECT_TRUE(hasArea(turn)) << "building " << b;
        EXPECT_GT(dot(turn, vec(normals[t.corner[0]])), 0) << "building " << b << " face " << face;
      }
    }
  }
  // Each of the two lots with two equal corners: one half of each cap and
  // both halves of the side of no length.
  ASSERT_TRUE(test_support::hasPinnedLayout(exported->city->layout));
  EXPECT_EQ(leftOut, LotsWithEqualCorners * 4u);
}

TEST_P(ExportedModel, EveryFaceOfAConvexBoxPointsOutOfIt) {
  size_t judged = 0;
  for (size_t b = 0; b < buildingCount(); ++b) {
    const Building& building = *buildings()[b];
    if (exporter::lotShape(building) != exporter::LotShape::Convex) continue;
    ++judged;
    Vec centre{0, 0, 0};
    for (int j = 0; j < 4; ++j) centre = centre + (1.0 / 8) * (vec(building.bottom[j]) + vec(building.top[j]));
    const Vec boxCentre = vec(exporter::toGltfAxes({static_cast<float>(centre.x), static_cast<float>(centre.y),
                                                   static_cast<float>(centre.z)}));
    for (const tinygltf::Primitive* primitive : {&capPrimitive(b), &sidePrimitive(b)}) {
      const auto positions = readAccessor<Float3>(model(), primitive->attributes.at("POSITION"));
      const auto normals = readAccessor<Float3>(model(), primitive->attributes.at("NORMAL"));
      for (const Triangle& t : trianglesOf(readAccessor<uint16_t>(model(), primitive->indices))) {
        const Vec a = vec(positions[t.corner[0]]), b1 = vec(positions[t.corner[1]]), c = vec(positions[t.corner[2]]);
        const Vec turn = turnOf(a, b1, c);
        const Vec outward = (1.0 / 3) * (a + b1 + c) - boxCentre;
        EXPECT_GT(dot(turn, outward), 0) << "building " << b;
        for (uint16_t corner : t.corner) EXPECT_GT(dot(vec(normals[corner]), turn), 0) << "building " << b;
      }
    }
    const tinygltf::Material& cap = model().materials.at(capPrimitive(b).material);
    const tinygltf::Material& side = model().materials.at(sidePrimitive(b).material);
    EXPECT_FALSE(cap.doubleSided || side.doubleSided) << "building " << b;
  }
  // Concave and crossed lots are a few in a city: 8 in this one.
  ASSERT_TRUE(test_support::hasPinnedLayout(exported->city->layout));
  EXPECT_EQ(judged, buildingCount() - LotsNotConvex);
}

// glTF reads a normal texture's +X along the TANGENT and its +Y along
// cross(normal, tangent) * w, and +Y is up the image, towards v = 0: every
// tangent a unit vector in the face's plane, within half a degree of the u
// direction of each triangle it is a corner of (tangent_test.cpp holds the
// same over several cities).
TEST_P(ExportedModel, TangentsRunAlongUAndBitangentsUpTheImage) {
  size_t unsuited = 0;
  std::string first;
  for (size_t b = 0; b < buildingCount(); ++b) {
    for (const tinygltf::Primitive* primitive : {&capPrimitive(b), &sidePrimitive(b)}) {
      const auto positions = readAccessor<Float3>(model(), primitive->attributes.at("POSITION"));
      const auto normals = readAccessor<Float3>(model(), primitive->attributes.at("NORMAL"));
      const auto tangents = readAccessor<exporter::Tangent>(model(), primitive->attributes.at("TANGENT"));
      const auto texCoords = readAccessor<Point2>(model(), primitive->attributes.at("TEXCOORD_0"));
      const auto indices = readAccessor<uint16_t>(model(), primitive->indices);
      ASSERT_EQ(tangents.size(), positions.size());
      for (size_t v = 0; v < tangents.size(); ++v) {
        const exporter::Tangent& t = tangents[v];
        const Vec tangent{t.x, t.y, t.z};
        ASSERT_TRUE(t.w == 1.0f || t.w == -1.0f) << "building " << b;
        EXPECT_NEAR(dot(tangent, tangent), 1.0, 1e-6) << "building " << b;
        EXPECT_NEAR(dot(tangent, vec(normals[v])), 0.0, 1e-6) << "building " << b;
      }
      const std::vector<uint16_t> corners = unsuitedCorners(positions, normals, tangents, texCoords, indices);
      if (!corners.empty() && unsuited == 0) first = "building " + std::to_string(b) + " vertex " + std::to_string(corners[0]);
      unsuited += corners.size();
    }
  }
  EXPECT_EQ(unsuited, 0u) << "first at " << first;
}

TEST_P(ExportedModel, ImagesAreTheUploadedPlanesAsRgbPngs) {
  for (size_t b = 0; b < buildingCount(); ++b) {
    const Building& building = *buildings()[b];
    const std::pair<const tinygltf::Primitive*, const SurfaceTexture*> surfaces[] = {
        {&capPrimitive(b), building.capTexture.get()},
        {&sidePrimitive(b), building.sideTexture.get()}};
    for (const auto& [primitive, surface] : surfaces) {
      const tinygltf::Material& material = model().materials.at(primitive->material);
      const tinygltf::Image& colour = image(material.pbrMetallicRoughness.baseColorTexture.index);
      const tinygltf::Image& normal = image(material.normalTexture.index);
      for (const tinygltf::Image* decoded : {&colour, &normal}) {
        ASSERT_EQ(decoded->width, TextureSize);
        ASSERT_EQ(decoded->height, TextureSize);
        ASSERT_EQ(decoded->mimeType, "image/png");
      }
      EXPECT_TRUE(firstChannels(colour, 4) == colourTexels(*surface)) << "building " << b;
      EXPECT_TRUE(firstChannels(normal, 3) == expectedNormalTexels(*surface)) << "building " << b;
    }
  }
  // Both planes are stored as RGB PNGs: the colour planes lose only an
  // alpha of 255 everywhere (decoded above with alpha 255, as they hold).
  for (const tinygltf::Image& image : model().images) {
    const tinygltf::BufferView& view = model().bufferViews.at(image.bufferView);
    const std::vector<unsigned char>& data = model().buffers.at(view.buffer).data;
    ASSERT_GT(view.byteLength, PngColourTypeByte) << image.name;
    // The IHDR chunk: bit depth 8, colour type 2 (RGB).
    EXPECT_EQ(data.at(view.byteOffset + PngColourTypeByte - 1), 8) << image.name;
    EXPECT_EQ(data.at(view.byteOffset + PngColourTypeByte), PngRgb) << image.name;
  }
}

TEST_P(ExportedModel, MaterialsAreDoubleSidedOnlyWhereALotIsNotConvex) {
  ASSERT_EQ(model().materials.size(), 2 * buildingCount());
  for (size_t b = 0; b < buildingCount(); ++b) {
    const bool convex = exporter::lotShape(*buildings()[b]) == exporter::LotShape::Convex;
    for (const tinygltf::Primitive* primitive : {&capPrimitive(b), &sidePrimitive(b)}) {
      EXPECT_EQ(model().materials.at(primitive->material).doubleSided, !convex) << "building " << b;
    }
  }
}

TEST_P(ExportedModel, MaterialsSampleWithRepeatAndMipMaps) {
  for (const tinygltf::Material& material : model().materials) {
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    EXPECT_EQ(material.alphaMode, "OPAQUE");
  }
  for (const tinygltf::Texture& texture : model().textures) {
    const tinygltf::Sampler& sampler = model().samplers.at(texture.sampler);
    EXPECT_EQ(sampler.wrapS, TINYGLTF_TEXTURE_WRAP_REPEAT);
    EXPECT_EQ(sampler.wrapT, TINYGLTF_TEXTURE_WRAP_REPEAT);
    EXPECT_EQ(sampler.minFilter, TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(sampler.magFilter, TINYGLTF_TEXTURE_FILTER_LINEAR);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, ExportedModel,
                         ::testing::Values(GltfFormat::Text, GltfFormat::Binary),
                         [](const ::testing::TestParamInfo<GltfFormat>& info) {
                           return info.param == GltfFormat::Text ? "gltf" : "glb";
                         });

}  // namespace
