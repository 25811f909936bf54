// Every triangle of the export, on its own: the TANGENT at each of its
// corners runs along increasing u on that triangle, and cross(normal,
// tangent) * w towards decreasing v, as glTF reads a normal texture. On
// crossed and concave lots and slivers one tangent per corner cannot suit
// both triangles of a face; the export splits those corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/city.h"
#include "export/gltf_export.h"
#include "gltf_reading.h"

namespace {

using namespace export_test;

// Each seed's buildings whose roof and floor no one tangent per corner suits
// (docs/export-format.md counts them): their shared corners are split, the
// caps' four vertices a face becoming six. 2026 and 1234 came with such
// lots; 1 and 25 are the golden seeds beside them.
struct SeedLots {
  uint32_t seed;
  std::vector<size_t> splitCaps;
};
const SeedLots Seeds[] = {
    {1, {99, 118}},
    {25, {2, 50, 51, 52, 53, 380, 401, 458, 459, 460, 461}},
    {1234, {96, 192, 380}},
    {2026, {0, 1, 110, 151, 302, 303, 458, 468}},
};
// A box's two caps, four corners each, before any is split.
constexpr size_t CapCorners = 8;

// "building 3 caps corner 5" for each corner whose tangent does not suit
// its triangle.
std::vector<std::string> disagreements(const exporter::FaceBatch& batch, const std::string& where) {
  std::vector<std::string> found;
  for (uint16_t corner : unsuitedCorners(batch.positions, batch.normals, batch.tangents,
                                         batch.texCoords, batch.indices)) {
    found.push_back(where + " corner " + std::to_string(corner));
  }
  return found;
}

TEST(ExportedTangents, SuitEveryTriangleAtEachOfItsCorners) {
  for (const auto& [seed, splitCaps] : Seeds) {
    GenerationObserver nobody;
    const City city(seed, nobody);
    std::vector<std::string> found;
    std::vector<size_t> split;
    for (size_t b = 0; b < city.buildings.size(); ++b) {
      const std::string building = "building " + std::to_string(b);
      const exporter::FaceBatch caps = exporter::capFaces(*city.buildings[b]);
      if (caps.positions.size() > CapCorners) split.push_back(b);
      for (const std::string& each : disagreements(caps, building + " caps")) {
        found.push_back(each);
      }
      for (const std::string& each : disagreements(exporter::sideFaces(*city.buildings[b]), building + " sides")) {
        found.push_back(each);
      }
    }
    std::string list;
    for (const std::string& each : found) list += "\n  " + each;
    EXPECT_TRUE(found.empty()) << "seed " << seed << ": " << found.size() << " corners" << list;
    EXPECT_EQ(split, splitCaps) << "seed " << seed << ": the buildings whose caps split corners";
  }
}

}  // namespace
