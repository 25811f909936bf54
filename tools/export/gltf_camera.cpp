/*
 * Converts the demo's cameras into glTF camera nodes. assetViews() chooses the named views, and
 * addViews() gives each one the shared projection and the position and rotation that placementOf()
 * computes. The matrix helpers work in doubles on column vectors, with the first index as the row.
 */
#include "export/gltf_camera.h"

#include <cmath>
#include <cstdio>

#include "camera/projection.h"

namespace exporter {
namespace {

constexpr double Pi = 3.14159265358979323846;

using Matrix = std::array<std::array<double, 3>, 3>;

// In a product the right factor acts on a vector first, so the order of the arguments matters. The
// sums need p to start at zero.
Matrix product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      for (int k = 0; k < 3; ++k) p[row][column] += a[row][k] * b[k][column];
    }
  }
  return p;
}

// For a rotation the transpose is also the inverse.
Matrix transposed(const Matrix& m) {
  Matrix t{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) t[row][column] = m[column][row];
  }
  return t;
}

// glRotatef(degrees, axis): counter-clockwise looking down the axis.
Matrix rotation(float degrees, int axis) {
  const double radians = degrees * Pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // The other two axes are taken in cyclic order, which keeps the turning direction the same for
  // each axis: axis 1 gives a = 2 and b = 0, so the sine lands in m[0][2] and its negative in
  // m[2][0].
  const int a = (axis + 1) % 3;
  const int b = (axis + 2) % 3;
  Matrix m{};
  m[axis][axis] = 1.0;
  m[a][a] = c;
  m[a][b] = -s;
  m[b][a] = s;
  m[b][b] = c;
  return m;
}

// City (x, y, z) to glTF (x, z, -y), as the export's vertices.
constexpr Matrix CityToGltf = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};

// The unit quaternion (x, y, z, w) of a rotation matrix, w >= 0.
std::array<double, 4> quaternionOf(const Matrix& m) {
  std::array<double, 4> q;  // x, y, z, w
  // The trace equals 4w² - 1, so a positive one means w is above one half and can be divided by.
  // Otherwise the largest diagonal entry picks the largest of x, y and z, which keeps s well away
  // from zero. A half turn about x has the diagonal 1, -1, -1: the trace is -1, s is 4 and q is
  // (1, 0, 0, 0).
  const double trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, s / 4};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
    q = {s / 4, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
    q = {(m[0][1] + m[1][0]) / s, s / 4, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4, (m[1][0] - m[0][1]) / s};
  }
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // q and -q are the same rotation, so flipping all four signs only settles which is returned.
  // Dividing by the length removes rounding error.
  const double sign = q[3] < 0 ? -1.0 : 1.0;
  for (double& component : q) component *= sign / length;
  return q;
}

std::array<double, 3> column(const Matrix& m, int index) { return {m[0][index], m[1][index], m[2][index]}; }

std::string numbers(float x, float y, float z) {
  // Nine significant digits give every float back exactly.
  char text[64];
  std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g", x, y, z);
  return text;
}

}  // namespace

std::vector<AssetView> assetViews(const std::optional<Camera>& own) {
  // placementOf() puts this camera at (0, 500, 500) in glTF axes. With angles of zero a camera
  // looks straight down; -50 about x lifts the view to 40 degrees below the horizon, facing -Z.
  Camera fromTheSouth;
  fromTheSouth.offsetX = 0.0f;
  fromTheSouth.offsetY = 500.0f;
  fromTheSouth.offsetZ = -500.0f;
  fromTheSouth.angleX = -50.0f;
  std::vector<AssetView> views;
  if (own) {
    const Camera& c = *own;
    views.push_back({"offset " + numbers(c.offsetX, c.offsetY, c.offsetZ) + " angles " +
                         numbers(c.angleX, c.angleY, c.angleZ),
                     c});
  }
  views.push_back({"start view", Camera{}});
  views.push_back({"from the south, above", fromTheSouth});
  return views;
}

CameraPlacement placementOf(const Camera& camera) {
  // The factors stand in the order of the GL calls, so angleZ is the first to act on a point.
  const Matrix view = product(product(rotation(camera.angleX, 0), rotation(camera.angleY, 1)),
                              rotation(camera.angleZ, 2));
  // The camera's own axes in glTF's: right, up and backwards (+Z).
  const Matrix axes = product(CityToGltf, transposed(view));
  // Columns 0, 1 and 2 of `axes` are right, up and backwards; forward is therefore column 2
  // negated.
  const std::array<double, 3> back = column(axes, 2);
  CameraPlacement placement;
  // The world moves by the offsets, so the camera stands at their opposite
  // (0 - x: an offset of 0 gives 0, not -0).
  placement.eye = {0.0 - camera.offsetX, 0.0 - camera.offsetZ, 0.0 + camera.offsetY};
  placement.forward = {-back[0], -back[1], -back[2]};
  placement.up = column(axes, 1);
  placement.rotation = quaternionOf(axes);
  return placement;
}

tinygltf::PerspectiveCamera demoProjection() {
  tinygltf::PerspectiveCamera projection;
  // atan gives the angle from the axis to the frustum's edge, half of the full angle in radians
  // that glTF's yfov holds.
  projection.yfov = 2.0 * std::atan(FrustumHalfSide / NearPlane);
  projection.aspectRatio = static_cast<double>(DemoWindowWidth) / DemoWindowHeight;
  projection.znear = NearPlane;
  projection.zfar = FarPlane;
  return projection;
}

void addViews(tinygltf::Model& model, const std::vector<AssetView>& views) {
  // at() throws when defaultScene is not the index of a scene, so the model needs its default
  // scene before this call. The reference stays valid because the loop adds only cameras and
  // nodes.
  tinygltf::Scene& scene = model.scenes.at(model.defaultScene);
  for (const AssetView& view : views) {
    tinygltf::Camera camera;
    camera.name = view.name;
    camera.type = "perspective";
    camera.perspective = demoProjection();
    model.cameras.push_back(camera);
    const CameraPlacement placement = placementOf(view.camera);
    tinygltf::Node node;
    node.name = view.name;
    // glTF links objects by index, so each index is read just after its object was appended.
    node.camera = static_cast<int>(model.cameras.size() - 1);
    node.translation.assign(placement.eye.begin(), placement.eye.end());
    node.rotation.assign(placement.rotation.begin(), placement.rotation.end());
    model.nodes.push_back(node);
    scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
  }
}

}  // namespace exporter
