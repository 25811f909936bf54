#include "export/gltf_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "export/texture_encoder.h"
#include "picture/png_encoding.h"

namespace exporter {
namespace {

// Red, green and blue: every painted colour is opaque, the fragment program
// writes alpha 1 whatever the texture holds and the materials are opaque,
// so an alpha channel would only be 255 everywhere, to store and decode.
constexpr int ColourChannels = 3;
constexpr int NormalChannels = 3;
constexpr double ByteMax = 255.0;
// Below this a direction counts as no direction at all, and a triangle
// (twice its area, in square units) as having no area.
constexpr double DegenerateLength = 1e-9;
constexpr double DegenerateArea = 1e-9;
constexpr size_t BufferAlignment = 4;
// Each plane's PNG settings, chosen for size and speed together on a whole
// city's textures (docs/performance.md). The colour planes repeat their
// patterns exactly, which zlib finds best in the rows as they are: every
// filter makes the file larger. The normals vary smoothly along a row, so
// the difference to the left neighbour compresses best for what it costs.
// zlib's level 3 is the last of its quick levels; the lazy matching of 4
// and above doubles the work for 1 to 5 % fewer bytes.
constexpr PngSettings ColourPng{PngFilters::None, 3, false};
constexpr PngSettings NormalPng{PngFilters::Sub, 3, false};

// Texture coordinates of a cap corner, the cap texture shown once.
constexpr Point2 CapTexCoord[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A quad split along its 1-3 diagonal, as Mesa splits GL_QUADS.
constexpr uint16_t QuadTriangles[2][3] = {{0, 1, 3}, {1, 2, 3}};

struct Vector {
  double x, y, z;
};

Vector toVector(Float3 v) { return {v.x, v.y, v.z}; }
Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector operator*(double s, Vector a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector crossProduct(Vector a, Vector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(Vector a) { return std::sqrt(dot(a, a)); }

// Any unit vector at right angles to n.
Vector perpendicular(Vector n) {
  Vector axis = std::fabs(n.x) < 0.9 ? Vector{1, 0, 0} : Vector{0, 1, 0};
  Vector p = crossProduct(n, axis);
  return (1.0 / norm(p)) * p;
}

// Where u and v grow across a surface: dP/du and dP/dv, or any vectors
// along them.
struct TextureFrame {
  Vector alongU, alongV;
};

// A tangent in the city's axes, rounded to floats as it is stored.
struct CityTangent {
  Float3 t;
  float w;
};

// The tangent of a frame on a face: u's direction made perpendicular to the
// normal, and the sign that turns cross(n, t) towards decreasing v.
CityTangent tangentOf(const TextureFrame& frame, Vector n) {
  Vector t = frame.alongU - dot(frame.alongU, n) * n;
  // A side of length zero has no u direction: turn the v direction instead.
  if (norm(t) < DegenerateLength) t = crossProduct(frame.alongV, n);
  if (norm(t) < DegenerateLength) t = perpendicular(n);
  t = (1.0 / norm(t)) * t;
  const float w = dot(crossProduct(n, t), frame.alongV) > 0 ? -1.0f : 1.0f;
  return {{static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)}, w};
}

// The frame of a whole flat face: each corner's position weighted by how
// far its u (and v) lies from the face's mean.
TextureFrame faceFrame(const Float3 (&corners)[4], const Point2 (&uv)[4]) {
  double uMean = 0, vMean = 0;
  for (const Point2& p : uv) {
    uMean += p.x / 4.0;
    vMean += p.y / 4.0;
  }
  TextureFrame frame{{0, 0, 0}, {0, 0, 0}};
  for (int j = 0; j < 4; ++j) {
    frame.alongU = frame.alongU + (uv[j].x - uMean) * toVector(corners[j]);
    frame.alongV = frame.alongV + (uv[j].y - vMean) * toVector(corners[j]);
  }
  return frame;
}

// The frame of one triangle of a face, exactly: dP/du and dP/dv. False when
// its corners show no area of the texture.
bool triangleFrame(const Float3 (&corners)[4], const Point2 (&uv)[4], const uint16_t (&triangle)[3],
                   TextureFrame& frame) {
  const Vector a = toVector(corners[triangle[0]]);
  const Vector e1 = toVector(corners[triangle[1]]) - a;
  const Vector e2 = toVector(corners[triangle[2]]) - a;
  const Point2 ta = uv[triangle[0]], tb = uv[triangle[1]], tc = uv[triangle[2]];
  const double du1 = static_cast<double>(tb.x) - ta.x, dv1 = static_cast<double>(tb.y) - ta.y;
  const double du2 = static_cast<double>(tc.x) - ta.x, dv2 = static_cast<double>(tc.y) - ta.y;
  const double det = du1 * dv2 - du2 * dv1;
  if (det == 0) return false;
  frame.alongU = (1.0 / det) * (dv2 * e1 - dv1 * e2);
  frame.alongV = (1.0 / det) * (du1 * e2 - du2 * e1);
  return true;
}

// glTF reads a normal texture's +X along the tangent and its +Y along
// cross(n, t) * w: on a triangle they must run with u and against v. A
// face's one tangent serves a triangle whose own tangent it is within this
// of, with the same sign: the walls (rectangles) and the caps of lots close
// to a parallelogram. On any other face the relief would show turned.
constexpr double Pi = 3.14159265358979323846;
constexpr double MaxSharedTangentTurnDegrees = 0.5;
const double MinSharedTangentCosine = std::cos(MaxSharedTangentTurnDegrees * Pi / 180.0);

bool serves(const CityTangent& shared, const CityTangent& own) {
  return shared.w == own.w && dot(toVector(shared.t), toVector(own.t)) >= MinSharedTangentCosine;
}

Tangent inGltfAxes(const CityTangent& tangent) {
  const Float3 axes = toGltfAxes(tangent.t);
  return {axes.x, axes.y, axes.z, tangent.w};
}

// A corner of a face given a vertex of its own for its second triangle,
// whose tangent the face's does not serve: added after every face.
struct SplitCorner {
  uint16_t vertex;
  Tangent tangent;
  size_t index;  // the place in the index list that takes the copy
};

// The face's four corners as drawn and its triangles, less those of no
// area. One tangent per corner where one serves every triangle; otherwise
// each triangle its own, and the corners the two share (1 and 3) split.
void addFace(FaceBatch& batch, std::vector<SplitCorner>& splits, const Float3 (&corners)[4],
             const Point2 (&uv)[4], Float3 normal) {
  const uint16_t first = static_cast<uint16_t>(batch.positions.size());
  const Vector n = toVector(normal);
  // The demo culls nothing, so the corner order says nothing about a front.
  // glTF's front is where a triangle's corners turn counter-clockwise: each
  // triangle turns with the normal, even on a folded or crossed lot. One of
  // no area would be no triangle to a reader (assimp makes it a line).
  std::vector<int> kept;
  bool withNormal[2];
  for (int half = 0; half < 2; ++half) {
    const uint16_t(&triangle)[3] = QuadTriangles[half];
    const Vector a = toVector(corners[triangle[0]]);
    const Vector turn = crossProduct(toVector(corners[triangle[1]]) - a,
                                     toVector(corners[triangle[2]]) - a);
    withNormal[half] = dot(turn, n) >= 0;
    if (norm(turn) > DegenerateArea) kept.push_back(half);
  }
  const CityTangent shared = tangentOf(faceFrame(corners, uv), n);
  CityTangent own[2] = {shared, shared};
  bool sharedServes = true;
  for (int half : kept) {
    TextureFrame frame;
    if (!triangleFrame(corners, uv, QuadTriangles[half], frame)) continue;
    own[half] = tangentOf(frame, n);
    sharedServes = sharedServes && serves(shared, own[half]);
  }
  // Corner 0 belongs to the first triangle only, corner 2 to the second.
  CityTangent cornerTangent[4] = {shared, shared, shared, shared};
  if (!sharedServes) {
    const int only = kept.size() == 1 ? kept[0] : -1;
    for (int j = 0; j < 4; ++j) cornerTangent[j] = own[only >= 0 ? only : j == 2 ? 1 : 0];
  }
  for (int j = 0; j < 4; ++j) {
    batch.positions.push_back(toGltfAxes(corners[j]));
    batch.normals.push_back(toGltfAxes(normal));
    batch.tangents.push_back(inGltfAxes(cornerTangent[j]));
    batch.texCoords.push_back(uv[j]);
  }
  const bool splitCorners = !sharedServes && kept.size() == 2;
  for (int half : kept) {
    const uint16_t(&triangle)[3] = QuadTriangles[half];
    const bool turnsWith = withNormal[half];
    const uint16_t order[3] = {triangle[0], triangle[turnsWith ? 1 : 2], triangle[turnsWith ? 2 : 1]};
    for (uint16_t corner : order) {
      if (splitCorners && half == 1 && corner != 2) {
        splits.push_back({static_cast<uint16_t>(first + corner), inGltfAxes(own[1]), batch.indices.size()});
      }
      batch.indices.push_back(static_cast<uint16_t>(first + corner));
    }
  }
}

// The split corners' vertices, after the faces' own.
void addSplitCorners(FaceBatch& batch, const std::vector<SplitCorner>& splits) {
  for (const SplitCorner& split : splits) {
    batch.indices[split.index] = static_cast<uint16_t>(batch.positions.size());
    batch.positions.push_back(batch.positions[split.vertex]);
    batch.normals.push_back(batch.normals[split.vertex]);
    batch.tangents.push_back(split.tangent);
    batch.texCoords.push_back(batch.texCoords[split.vertex]);
  }
}

// The size rounded up to where the next buffer view may start.
size_t aligned(size_t size) { return (size + BufferAlignment - 1) / BufferAlignment * BufferAlignment; }

uint8_t unitToByte(double encoded) {
  const double scaled = std::round(encoded * ByteMax);
  return static_cast<uint8_t>(scaled < 0 ? 0 : scaled > ByteMax ? ByteMax : scaled);
}

// Where the model's binary data goes; each block is one buffer view.
enum Block { PositionBlock, NormalBlock, TangentBlock, TexCoordBlock, IndexBlock, BlockCount };

}  // namespace

class ModelBuilder {
 public:
  ModelBuilder() {
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    model_.samplers.push_back(sampler);
    model_.asset.version = "2.0";
    model_.asset.generator = "city-export";
  }

  void addBuilding(const Building& building, size_t index) {
    const std::string name = "building " + std::to_string(index);
    tinygltf::Mesh mesh;
    mesh.name = name;
    // Only a box whose every face points out can be seen from one side.
    const bool doubleSided = lotShape(building) != LotShape::Convex;
    mesh.primitives.push_back(
        primitive(capFaces(building), material(*building.capTexture, doubleSided, name + " cap")));
    mesh.primitives.push_back(
        primitive(sideFaces(building), material(*building.sideTexture, doubleSided, name + " side")));
    model_.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = name;
    node.mesh = static_cast<int>(model_.meshes.size() - 1);
    model_.nodes.push_back(node);
  }

  // `pngs` are those of `encoded`, which must be the images the buildings
  // added, in their order.
  tinygltf::Model finish(const std::string& sceneName, const std::vector<TextureImage>& encoded,
                         std::vector<std::string> pngs) {
    tinygltf::Node root;
    root.name = "city";
    for (size_t i = 0; i < model_.nodes.size(); ++i) root.children.push_back(static_cast<int>(i));
    model_.nodes.push_back(root);
    tinygltf::Scene scene;
    scene.name = sceneName;
    scene.nodes.push_back(static_cast<int>(model_.nodes.size() - 1));
    model_.scenes.push_back(scene);
    model_.defaultScene = 0;
    checkEncoded(encoded);
    pngs_ = std::move(pngs);
    layOutBuffer();
    // The buffer holds them now, and the blocks.
    pngs_ = {};
    for (std::vector<uint8_t>& block : blocks_) block = {};
    return std::move(model_);
  }

 private:
  template <typename Element>
  int accessor(Block block, const std::vector<Element>& data, int componentType, int type) {
    std::vector<uint8_t>& bytes = blocks_[block];
    tinygltf::Accessor accessor;
    accessor.bufferView = block;  // a block until layOutBuffer makes it a view
    accessor.byteOffset = bytes.size();
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = data.size();
    const size_t size = data.size() * sizeof(Element);
    bytes.resize(bytes.size() + size);
    std::memcpy(bytes.data() + accessor.byteOffset, data.data(), size);
    bytes.resize(aligned(bytes.size()));
    model_.accessors.push_back(accessor);
    return static_cast<int>(model_.accessors.size() - 1);
  }

  int positionAccessor(const std::vector<Float3>& positions) {
    const int index = accessor(PositionBlock, positions, TINYGLTF_COMPONENT_TYPE_FLOAT,
                               TINYGLTF_TYPE_VEC3);
    // glTF requires the bounds of every POSITION accessor.
    tinygltf::Accessor& bounds = model_.accessors[index];
    bounds.minValues = {positions[0].x, positions[0].y, positions[0].z};
    bounds.maxValues = bounds.minValues;
    for (const Float3& p : positions) {
      const double value[3] = {p.x, p.y, p.z};
      for (int axis = 0; axis < 3; ++axis) {
        bounds.minValues[axis] = std::min(bounds.minValues[axis], value[axis]);
        bounds.maxValues[axis] = std::max(bounds.maxValues[axis], value[axis]);
      }
    }
    return index;
  }

  tinygltf::Primitive primitive(const FaceBatch& batch, int materialIndex) {
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = materialIndex;
    primitive.attributes["POSITION"] = positionAccessor(batch.positions);
    primitive.attributes["NORMAL"] =
        accessor(NormalBlock, batch.normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    primitive.attributes["TANGENT"] =
        accessor(TangentBlock, batch.tangents, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
    primitive.attributes["TEXCOORD_0"] = accessor(TexCoordBlock, batch.texCoords,
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
    primitive.indices = accessor(IndexBlock, batch.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                 TINYGLTF_TYPE_SCALAR);
    return primitive;
  }

  int texture(const SurfaceTexture& surface, TexturePlane plane, const std::string& name) {
    tinygltf::Image image;
    image.name = name;
    image.mimeType = "image/png";
    image.bufferView = static_cast<int>(images_.size());  // an image number until layOutBuffer
    images_.push_back({&surface, plane});
    model_.images.push_back(image);
    tinygltf::Texture texture;
    texture.name = name;
    texture.sampler = 0;
    texture.source = static_cast<int>(model_.images.size() - 1);
    model_.textures.push_back(texture);
    return static_cast<int>(model_.textures.size() - 1);
  }

  int material(const SurfaceTexture& surface, bool doubleSided, const std::string& name) {
    tinygltf::Material material;
    material.name = name;
    material.pbrMetallicRoughness.baseColorTexture.index =
        texture(surface, TexturePlane::Colour, name + " colour");
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    material.normalTexture.index =
        texture(surface, TexturePlane::Normal, name + " normal");
    material.doubleSided = doubleSided;
    model_.materials.push_back(material);
    return static_cast<int>(model_.materials.size() - 1);
  }

  void checkEncoded(const std::vector<TextureImage>& encoded) const {
    const auto same = [](const TextureImage& a, const TextureImage& b) {
      return a.surface == b.surface && a.plane == b.plane;
    };
    if (!std::equal(images_.begin(), images_.end(), encoded.begin(), encoded.end(), same)) {
      throw std::logic_error("the PNGs were made for other images than the model's");
    }
  }

  // One buffer: the non-empty vertex and index blocks, then the PNGs, each
  // a buffer view starting on a 4-byte boundary.
  void layOutBuffer() {
    tinygltf::Buffer buffer;
    buffer.data.reserve(bufferSize());
    int viewOfBlock[BlockCount];
    const int blockTarget[BlockCount] = {
        TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ARRAY_BUFFER,
        TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER};
    // Every primitive's attributes share their kind's view, which glTF
    // allows only with the stride given; index views take none.
    const size_t blockStride[BlockCount] = {sizeof(Float3), sizeof(Float3), sizeof(Tangent),
                                            sizeof(Point2), 0};
    for (int block = 0; block < BlockCount; ++block) {
      if (blocks_[block].empty()) {
        viewOfBlock[block] = -1;
        continue;
      }
      viewOfBlock[block] = appendView(buffer, blocks_[block]);
      model_.bufferViews.back().target = blockTarget[block];
      model_.bufferViews.back().byteStride = blockStride[block];
    }
    for (tinygltf::Accessor& accessor : model_.accessors) {
      accessor.bufferView = viewOfBlock[accessor.bufferView];
    }
    for (tinygltf::Image& image : model_.images) {
      image.bufferView = appendView(buffer, pngs_[image.bufferView]);
    }
    model_.buffers.push_back(buffer);
  }

  // Every block and PNG, each rounded up to the alignment: the buffer
  // grows once.
  size_t bufferSize() const {
    size_t size = 0;
    for (const std::vector<uint8_t>& block : blocks_) size += aligned(block.size());
    for (const std::string& png : pngs_) size += aligned(png.size());
    return size;
  }

  template <typename Bytes>
  int appendView(tinygltf::Buffer& buffer, const Bytes& bytes) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.data.size();
    view.byteLength = bytes.size();
    buffer.data.insert(buffer.data.end(), bytes.begin(), bytes.end());
    buffer.data.resize(aligned(buffer.data.size()));
    model_.bufferViews.push_back(view);
    return static_cast<int>(model_.bufferViews.size() - 1);
  }

  tinygltf::Model model_;
  std::vector<uint8_t> blocks_[BlockCount];
  // What each image shows, in the images' order, and its PNG.
  std::vector<TextureImage> images_;
  std::vector<std::string> pngs_;
};

namespace {

}  // namespace

Float3 toGltfAxes(Float3 city) { return {city.x, city.z, -city.y}; }

FaceBatch capFaces(const Building& building) {
  FaceBatch batch;
  std::vector<SplitCorner> splits;
  addFace(batch, splits, building.bottom, CapTexCoord, building.downNormal);
  addFace(batch, splits, building.top, CapTexCoord, building.upNormal);
  addSplitCorners(batch, splits);
  return batch;
}

FaceBatch sideFaces(const Building& building) {
  FaceBatch batch;
  std::vector<SplitCorner> splits;
  const bool turnRound = !sideNormalsPointOut(building);
  for (int k = 0; k < 4; ++k) {
    Float3 corners[4];
    for (int j = 0; j < 4; ++j) corners[j] = building.sideVertex(k, j);
    const Float3& drawn = building.sideNormal[k];
    // Negation is exact: the normal stays the drawn one, pointing the other way.
    const Float3 outward = turnRound ? Float3{-drawn.x, -drawn.y, -drawn.z} : drawn;
    addFace(batch, splits, corners, building.sideTexCoord[k], outward);
  }
  addSplitCorners(batch, splits);
  return batch;
}

LotShape lotShape(const Building& building) {
  int left = 0, right = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector a = toVector(building.bottom[(i + 3) % 4]);
    const Vector b = toVector(building.bottom[i]);
    const Vector c = toVector(building.bottom[(i + 1) % 4]);
    const double turn = crossProduct(b - a, c - b).z;
    if (turn > 0) ++left;
    if (turn < 0) ++right;
  }
  if (left == 0 || right == 0) return LotShape::Convex;
  return left == right ? LotShape::Crossed : LotShape::Concave;
}

bool sideNormalsPointOut(const Building& building) {
  // Twice the signed area of the footprint: negative when clockwise.
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    const Float3& a = building.bottom[i];
    const Float3& b = building.bottom[(i + 1) % 4];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area < 0;
}

std::vector<uint8_t> colourImage(const SurfaceTexture& texture) {
  std::vector<uint8_t> pixels;
  pixels.reserve(TexelCount * ColourChannels);
  for (PackedColour colour : texture.colourPlane()) {
    for (int channel = 0; channel < ColourChannels; ++channel) {
      pixels.push_back(static_cast<uint8_t>(colour >> (8 * channel)));
    }
  }
  return pixels;
}

std::vector<uint8_t> normalImage(const SurfaceTexture& texture) {
  std::vector<uint8_t> pixels;
  pixels.reserve(TexelCount * NormalChannels);
  for (int row = 0; row < TextureSize; ++row) {
    const Float3* source = &texture.normalPlane()[(TextureSize - 1 - row) * TextureSize];
    for (int x = 0; x < TextureSize; ++x) {
      pixels.push_back(unitToByte(source[x].x));
      pixels.push_back(unitToByte(source[x].y));
      pixels.push_back(unitToByte(source[x].z));
    }
  }
  return pixels;
}

std::array<TextureImage, 4> textureImagesOf(const Building& building) {
  const SurfaceTexture& cap = *building.capTexture;
  const SurfaceTexture& side = *building.sideTexture;
  return {{{&cap, TexturePlane::Colour},
           {&cap, TexturePlane::Normal},
           {&side, TexturePlane::Colour},
           {&side, TexturePlane::Normal}}};
}

std::vector<TextureImage> textureImagesOf(const Buildings& buildings) {
  std::vector<TextureImage> images;
  images.reserve(buildings.size() * 4);
  for (const auto& building : buildings) {
    for (const TextureImage& image : textureImagesOf(*building)) images.push_back(image);
  }
  return images;
}

std::string texturePng(const TextureImage& image) {
  const bool colour = image.plane == TexturePlane::Colour;
  const std::vector<uint8_t> pixels =
      colour ? colourImage(*image.surface) : normalImage(*image.surface);
  return encodePng(PixelRows{pixels.data(), TextureSize, TextureSize,
                             colour ? ColourChannels : NormalChannels},
                   colour ? ColourPng : NormalPng);
}

std::vector<std::string> texturePngs(const std::vector<TextureImage>& images) {
  TextureEncoder encoder;
  for (const TextureImage& image : images) encoder.add(image);
  return encoder.finish().pngs;
}

ModelDuringGeneration::ModelDuringGeneration() : builder_(std::make_unique<ModelBuilder>()) {}

ModelDuringGeneration::~ModelDuringGeneration() = default;

void ModelDuringGeneration::buildingMade(Building& building) {
  encoder_.buildingMade(building);
  builder_->addBuilding(building, buildings_++);
}

tinygltf::Model ModelDuringGeneration::finish(const std::string& sceneName) {
  EncodedImages encoded = encoder_.finish();
  return builder_->finish(sceneName, encoded.images, std::move(encoded.pngs));
}

void recordLayout(tinygltf::Model& model, uint32_t seed, const LayoutChoice& layout) {
  if (layout == LayoutChoice{}) return;
  // A seed above INT32_MAX is a JSON number all the same.
  const tinygltf::Value seedValue = seed <= INT32_MAX ? tinygltf::Value(static_cast<int>(seed))
                                                      : tinygltf::Value(static_cast<double>(seed));
  tinygltf::Value::Object city = {{"seed", seedValue},
                                  {"avenues", tinygltf::Value(layout.avenues)},
                                  {"rings", tinygltf::Value(layout.rings)}};
  tinygltf::Value::Object extras =
      model.asset.extras.IsObject() ? model.asset.extras.Get<tinygltf::Value::Object>()
                                    : tinygltf::Value::Object{};
  extras["city"] = tinygltf::Value(city);
  model.asset.extras = tinygltf::Value(extras);
}

tinygltf::Model cityModel(const Buildings& buildings, const std::string& sceneName) {
  ModelDuringGeneration model;
  for (const auto& building : buildings) model.buildingMade(*building);
  return model.finish(sceneName);
}

}  // namespace exporter
