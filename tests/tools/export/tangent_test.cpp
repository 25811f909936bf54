// Every triangle of the export, on its own: the TANGENT at each of its
// corners runs along increasing u on that triangle, within half a degree,
// and cross(normal, tangent) * w towards decreasing v, as glTF reads a
// normal texture. A roof or floor whose two triangles map the texture in
// directions further apart than that (nearly every one: lots are seldom
// parallelograms) gives each triangle its own tangent, its shared corners
// split; the sides, rectangles, keep one tangent a face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/city.h"
#include "export/gltf_export.h"
#include "gltf_reading.h"

namespace {

using namespace export_test;

// Each city's roofs and floors whose two corners 1 and 3 are split, as
// docs/export-format.md counts them (of 1,104 in a default city). 2026 and
// 1234 came with crossed and concave lots, 1 and 25 are the golden seeds,
// 2 and 3 the format notes' others; an odd count of avenues twists more
// lots than the default six.
struct SeedCaps {
  uint32_t seed;
  LayoutChoice layout;
  size_t splitCapFaces;
};
const SeedCaps Seeds[] = {
    {1, {}, 1074},
    {2, {}, 1076},
    {3, {}, 1070},
    {25, {}, 1054},
    {1234, {}, 1062},
    {2026, {}, 1048},
    {7, {11, 4}, 2012},
};
// A box's two caps and four sides, four corners each, before any is split.
constexpr size_t CapCorners = 8;
constexpr size_t SideCorners = 16;
// A split face's second vertices for corners 1 and 3.
constexpr size_t SplitCornersAFace = 2;

// "building 3 caps corner 5" for each corner whose tangent does not suit
// its triangle.
std::vector<std::string> disagreements(const exporter::FaceBatch& batch, const std::string& where,
                                       double& worstTurn) {
  std::vector<std::string> found;
  for (uint16_t corner : unsuitedCorners(batch.positions, batch.normals, batch.tangents,
                                         batch.texCoords, batch.indices, &worstTurn)) {
    found.push_back(where + " corner " + std::to_string(corner));
  }
  return found;
}

TEST(ExportedTangents, SuitEveryTriangleAtEachOfItsCorners) {
  for (const auto& [seed, layout, splitCapFaces] : Seeds) {
    CityDesc desc;
    desc.seed = seed;
    desc.layout = layoutFor(layout);
    const City city(desc);
    std::vector<std::string> found;
    size_t splitCorners = 0;
    double worstTurn = 0;
    for (size_t b = 0; b < city.buildings.size(); ++b) {
      const std::string building = "building " + std::to_string(b);
      const exporter::FaceBatch caps = exporter::capFaces(*city.buildings[b]);
      const exporter::FaceBatch sides = exporter::sideFaces(*city.buildings[b]);
      splitCorners += caps.positions.size() - CapCorners;
      EXPECT_EQ(sides.positions.size(), SideCorners) << "seed " << seed << " " << building;
      for (const std::string& each : disagreements(caps, building + " caps", worstTurn)) {
        found.push_back(each);
      }
      for (const std::string& each : disagreements(sides, building + " sides", worstTurn)) {
        found.push_back(each);
      }
    }
    std::string list;
    for (const std::string& each : found) list += "\n  " + each;
    EXPECT_TRUE(found.empty()) << "seed " << seed << ": " << found.size() << " corners, a tangent up to "
                               << worstTurn << " degrees from its triangle's u" << list;
    EXPECT_EQ(splitCorners, splitCapFaces * SplitCornersAFace)
        << "seed " << seed << ": the roofs and floors that split their corners";
  }
}

}  // namespace
