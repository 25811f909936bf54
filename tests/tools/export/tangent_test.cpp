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

// Seeds 2026 and 1234 have lots whose roofs no one tangent per corner suits;
// 1 and 25 are the golden seeds beside them.
constexpr uint32_t Seeds[] = {1, 25, 1234, 2026};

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
  for (uint32_t seed : Seeds) {
    GenerationObserver nobody;
    const City city(seed, nobody);
    std::vector<std::string> found;
    for (size_t b = 0; b < city.buildings.size(); ++b) {
      const std::string building = "building " + std::to_string(b);
      for (const std::string& each : disagreements(exporter::capFaces(*city.buildings[b]), building + " caps")) {
        found.push_back(each);
      }
      for (const std::string& each : disagreements(exporter::sideFaces(*city.buildings[b]), building + " sides")) {
        found.push_back(each);
      }
    }
    std::string list;
    for (const std::string& each : found) list += "\n  " + each;
    EXPECT_TRUE(found.empty()) << "seed " << seed << ": " << found.size() << " corners" << list;
  }
}

}  // namespace
