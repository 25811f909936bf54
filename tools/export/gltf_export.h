#pragma once
// The generated city as a glTF 2.0 model: one mesh per building with its six
// faces as drawn, one material per painted surface, its colour and normal
// planes as PNG images. Memory only: it reads the buildings' geometry and
// planes and never calls the GL, so it runs on any City, drawn or not.
//
// Axes: the city stands on the x-y plane with +z up; glTF is +y up. The
// coordinates are converted, (x, y, z) -> (x, z, -y), a rotation, so no
// value is rounded and the winding keeps its sense. No node has a transform.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "building/building.h"
#include "city/city.h"
#include "geometry/geometry.h"
#include "export/export_options.h"
#include "texture/surface_texture.h"

namespace exporter {

// A city vector in glTF's axes.
Float3 toGltfAxes(Float3 city);

// glTF's TANGENT: xyz along increasing u, w the sign that makes
// cross(normal, xyz) * w point towards decreasing v (the top of the image).
struct Tangent {
  float x, y, z, w;
};

// The vertices and triangles of one primitive, in glTF's axes: four
// vertices per face, as drawn, and two triangles per face, less those of no
// area (a lot with two equal corners has them). Every normal points out of
// the box, and every triangle turns counter-clockwise seen from outside.
struct FaceBatch {
  std::vector<Float3> positions;
  std::vector<Float3> normals;
  std::vector<Tangent> tangents;
  std::vector<Point2> texCoords;
  std::vector<uint16_t> indices;
};

// Bottom cap, then top cap: the cap texture shown once.
FaceBatch capFaces(const Building& building);
// Sides 0 to 3: the side texture repeated as drawn, the normals turned
// out of the box where the demo's point in.
FaceBatch sideFaces(const Building& building);

// The shape of a building's lot, from the turns at its four corners seen
// from above (a corner that repeats its neighbour, or lies on the line
// through its neighbours, makes no turn and is left out).
enum class LotShape {
  Convex,   // every turn the same way: every face can point out of the box
  Concave,  // one turn the other way
  Crossed,  // two turns each way: the sides cross, the box has no one outside
};
LotShape lotShape(const Building& building);

// True when the demo's side normals point out of the box, which is when the
// corners run clockwise seen from above; counter-clockwise lots (about half
// of them) have them inward, and the export turns those round.
bool sideNormalsPointOut(const Building& building);

// The colour plane as uploaded, less its alpha, which every design paints
// 255: RGB, 8 bits, row 0 first.
std::vector<uint8_t> colourImage(const SurfaceTexture& texture);

// The normal plane as glTF's normal texture: RGB, 8 bits, n * 0.5 + 0.5.
// Rows in reverse order, so that each normal lies on the colour texel it
// belongs to (the colour plane was flipped before upload; the demo mirrors
// the normal texture back with its texture matrix). With that the painted
// +x runs along increasing u and the painted +y towards the top of the
// image, glTF's +X and +Y, and the vector is kept as it is: with every face
// normal pointing out of the box, the painted relief rises out of it.
std::vector<uint8_t> normalImage(const SurfaceTexture& texture);

// One image of the model: a plane of a painted surface.
enum class TexturePlane { Colour, Normal };
struct TextureImage {
  const SurfaceTexture* surface;
  TexturePlane plane;
};

// A building's four images in the model's order: cap colour and normal,
// then side colour and normal.
std::array<TextureImage, 4> textureImagesOf(const Building& building);
// Every building's, in the model's order.
std::vector<TextureImage> textureImagesOf(const Buildings& buildings);

// The image's PNG as the model holds it: the plane's pixels (colourImage or
// normalImage) encoded losslessly with the model's PNG settings.
std::string texturePng(const TextureImage& image);

// Every image's PNG, in order. Each depends on its plane alone, so all of
// them are made at once on every core (TextureEncoder), the pixels on the
// thread that encodes them.
std::vector<std::string> texturePngs(const std::vector<TextureImage>& images);

// Records, for a layout other than the default, the seed and the layout
// choice in the asset's extras ("city": {"seed", "avenues", "rings"}), so
// that the asset can be made again; the default's asset stays as it was.
void recordLayout(tinygltf::Model& model, uint32_t seed, const LayoutChoice& layout);

// The whole model. The scene takes `sceneName`. (city-export makes it while
// the city is generated: ModelDuringGeneration.)
tinygltf::Model cityModel(const Buildings& buildings, const std::string& sceneName);

// Where a file's bytes go, in order.
using ByteSink = std::function<void(const char* data, size_t size)>;

// Writes the model as a .gltf or a .glb file to `sink`, in pieces: the JSON,
// then the one buffer as it is (.glb) or as base64 text (.gltf), so that
// the file is never whole in memory beside the model. Takes the model,
// whose buffer it hands on. Throws std::runtime_error when tinygltf cannot
// write the JSON.
void writeModel(tinygltf::Model model, GltfFormat format, const ByteSink& sink);

// The same bytes in one string.
std::string serialise(tinygltf::Model model, GltfFormat format);

}  // namespace exporter
