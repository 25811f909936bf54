// Whether a viewer that follows glTF's rules shows one painted box the right
// way round, whichever way its corners run: every face pointing out of the
// box, and the painted relief a bump raised out of the wall, on the texel
// that carries its colour. And which lots count as convex boxes. Memory
// only: boxes with painted planes, exported and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "export/gltf_export.h"
#include "gltf_reading.h"

namespace {

using namespace export_test;

constexpr uint8_t BumpX = 20;
constexpr uint8_t BumpY = 30;
constexpr float BumpHeight = 2.0f;
const PackedColour Wall = packColour(128, 128, 128, 255);
const PackedColour Marker = packColour(250, 10, 10, 255);

// A texel next to the bump, in painting coordinates.
struct Texel {
  int x, y;
};
constexpr Texel BumpNeighbours[] = {{BumpX + 1, BumpY}, {BumpX - 1, BumpY}, {BumpX, BumpY + 1},
                                    {BumpX, BumpY - 1}};

// A flat wall with one marked, raised texel, made as the demo makes a
// texture: paint, derive the normals, flip the colour plane.
std::unique_ptr<SurfaceTexture> bumpedSurface() {
  auto surface = std::make_unique<SurfaceTexture>();
  surface->fill(Wall);
  surface->setTexel(BumpX, BumpY, Marker, 0.0f);
  surface->raise(BumpX, BumpY, BumpHeight);
  surface->deriveNormals();
  surface->flipColourPlane();
  return surface;
}

// One face of the exported box, read back: its frame and its images.
struct Face {
  Vec corner[4];
  Point2 uv[4];
  Vec normal;
  exporter::Tangent tangent;
  const tinygltf::Image* colour;
  const tinygltf::Image* normalMap;

  // The texel painted at (x, y) lies on image row 63 - y: its centre's
  // (u, v) mapped onto the face through the triangle 0, 1, 3.
  Vec position(Texel texel) const {
    const Point2 at{(texel.x + 0.5f) / TextureSize, (TextureSize - 1 - texel.y + 0.5f) / TextureSize};
    Vec dPdu, dPdv;
    surfaceDerivatives(corner[0], corner[1], corner[3], uv[0], uv[1], uv[3], dPdu, dPdv);
    return corner[0] + (at.x - uv[0].x) * dPdu + (at.y - uv[0].y) * dPdv;
  }

  const unsigned char* texel(const tinygltf::Image& image, Texel texel) const {
    const int row = TextureSize - 1 - texel.y;
    return &image.image[(static_cast<size_t>(row) * image.width + texel.x) * image.component];
  }

  // glTF's reading of a normal texture: +X along the tangent, +Y along
  // cross(normal, tangent) * w, +Z along the normal.
  Vec perturbedNormal(Texel at) const {
    const unsigned char* value = texel(*normalMap, at);
    const Vec tangentXyz{tangent.x, tangent.y, tangent.z};
    const Vec bitangent = tangent.w * crossOf(normal, tangentXyz);
    auto component = [](unsigned char byte) { return byte / 255.0 * 2.0 - 1.0; };
    return component(value[0]) * tangentXyz + component(value[1]) * bitangent +
           component(value[2]) * normal;
  }
};

std::vector<Face> facesOf(const tinygltf::Model& model) {
  std::vector<Face> faces;
  for (const tinygltf::Primitive& primitive : model.meshes.at(0).primitives) {
    const auto positions = readAccessor<Float3>(model, primitive.attributes.at("POSITION"));
    const auto normals = readAccessor<Float3>(model, primitive.attributes.at("NORMAL"));
    const auto tangents = readAccessor<exporter::Tangent>(model, primitive.attributes.at("TANGENT"));
    const auto texCoords = readAccessor<Point2>(model, primitive.attributes.at("TEXCOORD_0"));
    const tinygltf::Material& material = model.materials.at(primitive.material);
    auto imageOf = [&](int texture) { return &model.images.at(model.textures.at(texture).source); };
    for (size_t first = 0; first < positions.size(); first += 4) {
      Face face;
      for (int j = 0; j < 4; ++j) {
        face.corner[j] = vec(positions[first + j]);
        face.uv[j] = texCoords[first + j];
      }
      face.normal = vec(normals[first]);
      face.tangent = tangents[first];
      face.colour = imageOf(material.pbrMetallicRoughness.baseColorTexture.index);
      face.normalMap = imageOf(material.normalTexture.index);
      faces.push_back(face);
    }
  }
  return faces;
}

struct Lot {
  const char* name;
  Point2 corners[4];
};

// The same square lot both ways round: clockwise seen from above, the demo
// draws side normals that point out of the box, counter-clockwise into it.
const Lot Lots[] = {
    {"clockwise", {{0, 0}, {0, 25}, {25, 25}, {25, 0}}},
    {"counterClockwise", {{25, 0}, {25, 25}, {0, 25}, {0, 0}}},
};

void PrintTo(const Lot& lot, std::ostream* out) { *out << lot.name; }

class Relief : public ::testing::TestWithParam<Lot> {};

TEST_P(Relief, RisesOutOfEveryFaceWhereItsColourIs) {
  const Lot& lot = GetParam();
  Buildings boxes;
  Building& box = *boxes.emplace_back(std::make_unique<Building>());
  box.buildGeometry(lot.corners[0], lot.corners[1], lot.corners[2], lot.corners[3], 45.0f);
  box.capTexture = bumpedSurface();
  box.sideTexture = bumpedSurface();
  const tinygltf::Model model = loadModel(
      exporter::serialise(exporter::cityModel(boxes, "relief"), exporter::GltfFormat::Binary));

  const std::vector<Face> faces = facesOf(model);
  ASSERT_EQ(faces.size(), 6u);
  Vec boxCentre{0, 0, 0};
  for (const Face& face : faces) {
    for (const Vec& corner : face.corner) boxCentre = boxCentre + (1.0 / 24) * corner;
  }
  // Every triangle turns counter-clockwise seen from outside.
  for (const tinygltf::Primitive& primitive : model.meshes.at(0).primitives) {
    const auto positions = readAccessor<Float3>(model, primitive.attributes.at("POSITION"));
    const auto indices = readAccessor<uint16_t>(model, primitive.indices);
    ASSERT_EQ(indices.size(), positions.size() / 4 * 6);
    for (size_t i = 0; i < indices.size(); i += 3) {
      const Vec a = vec(positions[indices[i]]), b = vec(positions[indices[i + 1]]),
                c = vec(positions[indices[i + 2]]);
      EXPECT_GT(dot(crossOf(b - a, c - a), (1.0 / 3) * (a + b + c) - boxCentre), 0) << "triangle " << i / 3;
    }
  }
  for (const tinygltf::Material& material : model.materials) EXPECT_FALSE(material.doubleSided);
  for (size_t f = 0; f < faces.size(); ++f) {
    const Face& face = faces[f];
    const Vec faceCentre = 0.25 * (face.corner[0] + face.corner[1] + face.corner[2] + face.corner[3]);
    const Vec outward = faceCentre - boxCentre;
    // Seen from outside, the front of every face, so a viewer that culls
    // back faces shows the box whole.
    EXPECT_GT(dot(face.normal, outward), 0) << "face " << f;
    const unsigned char* colour = face.texel(*face.colour, {BumpX, BumpY});
    EXPECT_EQ(colour[0], 250) << "face " << f;
    EXPECT_EQ(colour[1], 10) << "face " << f;
    const Vec bump = face.position({BumpX, BumpY});
    for (const Texel& neighbour : BumpNeighbours) {
      const Vec seen = face.perturbedNormal(neighbour);
      EXPECT_GT(dot(seen, outward), 0) << "face " << f;
      // The flank of a raised bump faces away from its top.
      EXPECT_GT(dot(seen, face.position(neighbour) - bump), 0)
          << "face " << f << " texel " << neighbour.x << "," << neighbour.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothWindings, Relief, ::testing::ValuesIn(Lots),
                         [](const ::testing::TestParamInfo<Lot>& info) { return info.param.name; });

struct ShapeCase {
  const char* name;
  Point2 corners[4];
  exporter::LotShape shape;
};

const ShapeCase ShapeCases[] = {
    {"squareClockwise", {{0, 0}, {0, 25}, {25, 25}, {25, 0}}, exporter::LotShape::Convex},
    {"squareCounterClockwise", {{25, 0}, {25, 25}, {0, 25}, {0, 0}}, exporter::LotShape::Convex},
    // Two equal corners: a triangle, with a side of no length.
    {"twoEqualCorners", {{0, 0}, {20, 0}, {20, 0}, {0, 30}}, exporter::LotShape::Convex},
    {"cornerOnALine", {{0, 0}, {10, 0}, {20, 0}, {10, 20}}, exporter::LotShape::Convex},
    {"dart", {{0, 0}, {20, 10}, {0, 20}, {8, 10}}, exporter::LotShape::Concave},
    {"bowTie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}, exporter::LotShape::Crossed},
};
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class LotShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LotShapes, AreToldByTheTurnsAtTheCornersAndOnlyConvexOnesAreSingleSided) {
  const ShapeCase& c = GetParam();
  Buildings boxes;
  Building& box = *boxes.emplace_back(std::make_unique<Building>());
  box.buildGeometry(c.corners[0], c.corners[1], c.corners[2], c.corners[3], 30.0f);
  EXPECT_EQ(exporter::lotShape(box), c.shape);
  box.capTexture = std::make_unique<SurfaceTexture>();
  box.sideTexture = std::make_unique<SurfaceTexture>();
  const tinygltf::Model model = exporter::cityModel(boxes, "lot");
  for (const tinygltf::Material& material : model.materials) {
    EXPECT_EQ(material.doubleSided, c.shape != exporter::LotShape::Convex);
  }
  // No triangle of no area, whatever the lot.
  for (const tinygltf::Primitive& primitive : model.meshes.at(0).primitives) {
    const auto positions = readAccessor<Float3>(model, primitive.attributes.at("POSITION"));
    const auto indices = readAccessor<uint16_t>(model, primitive.indices);
    for (size_t i = 0; i < indices.size(); i += 3) {
      const Vec a = vec(positions[indices[i]]);
      const Vec turn = crossOf(vec(positions[indices[i + 1]]) - a, vec(positions[indices[i + 2]]) - a);
      EXPECT_GT(dot(turn, turn), 1e-12) << "triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lots, LotShapes, ::testing::ValuesIn(ShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

}  // namespace
