#pragma once
// Reading an exported model back through tinygltf's loader, and the small
// vector arithmetic the tests judge it with.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "export/gltf_export.h"
#include "geometry/geometry.h"

namespace export_test {

// Loads .gltf or .glb bytes; images come back decoded (by tinygltf's own PNG
// reader, not by the exporter's encoder), four channels per pixel.
inline tinygltf::Model loadModel(const std::string& bytes) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error, warning;
  const bool binary = bytes.compare(0, 4, "glTF") == 0;
  const bool loaded =
      binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<unsigned int>(bytes.size()))
             : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                          static_cast<unsigned int>(bytes.size()), "");
  EXPECT_TRUE(loaded) << error;
  EXPECT_EQ(warning, "");
  return model;
}

// The elements of an accessor, whatever the stride of its view.
template <typename Element>
std::vector<Element> readAccessor(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& accessor = model.accessors.at(index);
  const tinygltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
  const std::vector<unsigned char>& data = model.buffers.at(view.buffer).data;
  const size_t stride = view.byteStride != 0 ? view.byteStride : sizeof(Element);
  std::vector<Element> elements(accessor.count);
  for (size_t i = 0; i < accessor.count; ++i) {
    std::memcpy(&elements[i], &data.at(view.byteOffset + accessor.byteOffset + i * stride),
                sizeof(Element));
  }
  return elements;
}

struct Vec {
  double x, y, z;
};
inline Vec vec(Float3 v) { return {v.x, v.y, v.z}; }
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec crossOf(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The surface derivatives dP/du and dP/dv of the triangle (a, b, c).
inline void surfaceDerivatives(Vec pa, Vec pb, Vec pc, Point2 ta, Point2 tb, Point2 tc, Vec& dPdu,
                               Vec& dPdv) {
  const Vec e1 = pb - pa, e2 = pc - pa;
  const double du1 = tb.x - ta.x, dv1 = tb.y - ta.y;
  const double du2 = tc.x - ta.x, dv2 = tc.y - ta.y;
  const double det = du1 * dv2 - du2 * dv1;
  dPdu = (1.0 / det) * (dv2 * e1 - dv1 * e2);
  dPdv = (1.0 / det) * (du1 * e2 - du2 * e1);
}

inline double length(Vec a) { return std::sqrt(dot(a, a)); }

// The angle between two directions, in degrees.
inline double degreesBetween(Vec a, Vec b) {
  const double cosine = dot(a, b) / (length(a) * length(b));
  return std::acos(cosine > 1 ? 1 : cosine < -1 ? -1 : cosine) * 180.0 / 3.14159265358979323846;
}

// How far a TANGENT may turn from its triangle's own u direction, as
// docs/export-format.md states it.
constexpr double MaxTangentTurnDegrees = 0.5;

// The corners (vertex indices, one per triangle corner) whose TANGENT does
// not suit their triangle as glTF reads a normal texture: xyz within
// MaxTangentTurnDegrees of increasing u on the triangle (dP/du made
// perpendicular to the normal), and cross(normal, xyz) * w towards
// decreasing v, off -dP/dv by no more than the triangle's own shear (how
// far its u and v directions are from a right angle) and that turn. A
// triangle that shows no area of the texture has no frame and is passed.
// `worstTurn` keeps the largest turn of a tangent from its u direction.
inline std::vector<uint16_t> unsuitedCorners(const std::vector<Float3>& positions,
                                             const std::vector<Float3>& normals,
                                             const std::vector<exporter::Tangent>& tangents,
                                             const std::vector<Point2>& texCoords,
                                             const std::vector<uint16_t>& indices,
                                             double* worstTurn = nullptr) {
  std::vector<uint16_t> unsuited;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint16_t* corner = &indices[i];
    const Point2 ta = texCoords[corner[0]], tb = texCoords[corner[1]], tc = texCoords[corner[2]];
    if ((tb.x - ta.x) * (tc.y - ta.y) == (tc.x - ta.x) * (tb.y - ta.y)) continue;
    Vec dPdu, dPdv;
    surfaceDerivatives(vec(positions[corner[0]]), vec(positions[corner[1]]), vec(positions[corner[2]]),
                       ta, tb, tc, dPdu, dPdv);
    for (int k = 0; k < 3; ++k) {
      const exporter::Tangent& t = tangents[corner[k]];
      const Vec normal = vec(normals[corner[k]]);
      const Vec tangent{t.x, t.y, t.z};
      const Vec bitangent = t.w * crossOf(normal, tangent);
      const Vec alongU = dPdu - dot(dPdu, normal) * normal;
      const Vec againstV = -1.0 * (dPdv - dot(dPdv, normal) * normal);
      const double turn = degreesBetween(tangent, alongU);
      const double shear = std::fabs(degreesBetween(alongU, againstV) - 90.0);
      if (worstTurn != nullptr && turn > *worstTurn) *worstTurn = turn;
      if (turn > MaxTangentTurnDegrees || degreesBetween(bitangent, againstV) > shear + MaxTangentTurnDegrees) {
        unsuited.push_back(corner[k]);
      }
    }
  }
  return unsuited;
}

}  // namespace export_test
