// The demo's camera as the asset's glTF camera: which views the asset
// carries, and where each stands and looks, against the mapping of
// docs/export-format.md (eye, forward and up from the offsets and angles),
// and the node rotation a viewer applies against those directions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "export/export_options.h"
#include "export/gltf_camera.h"

namespace {

using exporter::CameraPlacement;

constexpr double Pi = 3.14159265358979323846;
constexpr double Tolerance = 1e-12;

using Vector = std::array<double, 3>;

Camera cameraOf(Vector offset, Vector angles) {
  Camera camera;
  camera.offsetX = static_cast<float>(offset[0]);
  camera.offsetY = static_cast<float>(offset[1]);
  camera.offsetZ = static_cast<float>(offset[2]);
  camera.angleX = static_cast<float>(angles[0]);
  camera.angleY = static_cast<float>(angles[1]);
  camera.angleZ = static_cast<float>(angles[2]);
  return camera;
}

// The table of docs/export-format.md, with cx = cos(angleX) and so on (the
// angles in degrees): glTF's (x, y, z) is the city's (x, z, -y).
struct Directions {
  Vector eye, forward, up, right;
};

Directions documented(const Camera& c) {
  const double ax = c.angleX * Pi / 180, ay = c.angleY * Pi / 180, az = c.angleZ * Pi / 180;
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay),
               cz = std::cos(az), sz = std::sin(az);
  return {{-c.offsetX, -c.offsetZ, c.offsetY},
          {cx * sy * cz - sx * sz, -cx * cy, sx * cz + cx * sy * sz},
          {cx * sz + sx * sy * cz, -sx * cy, sx * sy * sz - cx * cz},
          {cy * cz, sy, cy * sz}};
}

// v turned by the unit quaternion (x, y, z, w), as a viewer turns its camera.
Vector turned(const std::array<double, 4>& q, Vector v) {
  const Vector u{q[0], q[1], q[2]};
  const double w = q[3];
  const auto cross = [](Vector a, Vector b) {
    return Vector{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const Vector t = cross(u, v);
  const Vector t2 = {2 * t[0], 2 * t[1], 2 * t[2]};
  const Vector c = cross(u, t2);
  return {v[0] + w * t2[0] + c[0], v[1] + w * t2[1] + c[1], v[2] + w * t2[2] + c[2]};
}

void expectNear(Vector actual, Vector expected, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], Tolerance) << what << " " << i;
}

struct ViewCase {
  Vector offset, angles;
};

const ViewCase ViewCases[] = {
    {{20, 20, -300}, {0, 0, 0}},    // the start view: straight down, north up
    {{0, 500, -500}, {-50, 0, 0}},  // from the south, above, looking north
    {{0, 0, 0}, {0, 90, 0}},        // looking east
    {{0, 0, 0}, {0, 0, 90}},        // straight down, east up
    {{100, 300, -120}, {-70, 20, 15}},
    {{-7.5, 1e3, 2}, {123.4, -200.1, 33.3}},
    // Half turns, where a quaternion is taken from the matrix each of its
    // other three ways.
    {{0, 0, 0}, {90, 0, 0}},
    {{0, 0, 0}, {180, 180, 0}},
    {{0, 0, 0}, {0, 180, 0}},
};

class CameraMapping : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraMapping, PlacesTheCameraAsTheTableSaysAndTurnsItThere) {
  const Camera camera = cameraOf(GetParam().offset, GetParam().angles);
  const CameraPlacement placed = exporter::placementOf(camera);
  const Directions expected = documented(camera);
  expectNear(placed.eye, expected.eye, "eye");
  expectNear(placed.forward, expected.forward, "forward");
  expectNear(placed.up, expected.up, "up");
  const std::array<double, 4>& q = placed.rotation;
  EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, Tolerance);
  EXPECT_GE(q[3], 0.0);
  // glTF's camera looks down its -Z with +Y up.
  expectNear(turned(q, {0, 0, -1}), expected.forward, "turned -Z");
  expectNear(turned(q, {0, 1, 0}), expected.up, "turned +Y");
  expectNear(turned(q, {1, 0, 0}), expected.right, "turned +X");
}

INSTANTIATE_TEST_SUITE_P(Views, CameraMapping, ::testing::ValuesIn(ViewCases));

TEST(CameraMapping, TheStartViewLooksStraightDownWithNorthUp) {
  const CameraPlacement start = exporter::placementOf(Camera{});
  expectNear(start.eye, {-20, 300, 20}, "eye");
  expectNear(start.forward, {0, -1, 0}, "forward");
  // North is the city's +y, glTF's -z.
  expectNear(start.up, {0, 0, -1}, "up");
}

TEST(AssetViews, AreTheStartViewAndTheViewFromTheSouthAfterAnOwnCamera) {
  const std::vector<exporter::AssetView> plain = exporter::assetViews(std::nullopt);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].name, "start view");
  EXPECT_EQ(exporter::placementOf(plain[0].camera).eye, exporter::placementOf(Camera{}).eye);
  EXPECT_EQ(plain[1].name, "from the south, above");
  expectNear(exporter::placementOf(plain[1].camera).eye, {0, 500, 500}, "south eye");
  EXPECT_EQ(plain[1].camera.angleX, -50.0f);

  const std::vector<exporter::AssetView> own =
      exporter::assetViews(cameraOf({1.5, -2, 3}, {0.25f, 0, -90}));
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].name, "offset 1.5,-2,3 angles 0.25,0,-90");
  EXPECT_EQ(own[0].camera.angleZ, -90.0f);
  EXPECT_EQ(own[1].name, "start view");
}

TEST(AssetViews, TakeTheDemosProjectionAndTheShapeOfItsWindow) {
  const tinygltf::PerspectiveCamera projection = exporter::demoProjection();
  EXPECT_DOUBLE_EQ(projection.yfov, Pi / 2);
  EXPECT_DOUBLE_EQ(projection.aspectRatio, 800.0 / 600.0);
  EXPECT_EQ(projection.znear, 1.0);
  EXPECT_EQ(projection.zfar, 8192.0);
}

// --offset and --angles: either gives a camera of the user's own, the start
// camera's values standing in for what is not given.
struct OwnCase {
  std::vector<const char*> words;
  bool camera;
  Vector offset, angles;
};

const OwnCase OwnCases[] = {
    {{}, false, {}, {}},
    {{"--offset", "1,2,3"}, true, {1, 2, 3}, {0, 0, 0}},
    {{"--angles=4,5,6"}, true, {20, 20, -300}, {4, 5, 6}},
    {{"--angles", "-50,0,0", "--offset", "0,500,-500"}, true, {0, 500, -500}, {-50, 0, 0}},
};

class OwnCamera : public ::testing::TestWithParam<OwnCase> {};

TEST_P(OwnCamera, ComesFromOffsetAndAngles) {
  std::vector<const char*> argv = {"city-export", "--out", "city.glb"};
  argv.insert(argv.end(), GetParam().words.begin(), GetParam().words.end());
  const std::optional<Camera> own =
      exporter::ownCamera(exporter::parseExportOptions(static_cast<int>(argv.size()), argv.data()));
  ASSERT_EQ(own.has_value(), GetParam().camera);
  if (!own) return;
  const Camera expected = cameraOf(GetParam().offset, GetParam().angles);
  EXPECT_EQ(own->offsetX, expected.offsetX);
  EXPECT_EQ(own->offsetY, expected.offsetY);
  EXPECT_EQ(own->offsetZ, expected.offsetZ);
  EXPECT_EQ(own->angleX, expected.angleX);
  EXPECT_EQ(own->angleY, expected.angleY);
  EXPECT_EQ(own->angleZ, expected.angleZ);
}

INSTANTIATE_TEST_SUITE_P(Options, OwnCamera, ::testing::ValuesIn(OwnCases));

TEST(OwnCamera, RefusesWhatIsNotThreeNumbers) {
  for (const char* bad : {"1,2", "1,2,3,4", "a,b,c", "1,2,nan"}) {
    const char* argv[] = {"city-export", "--out", "city.glb", "--offset", bad};
    EXPECT_THROW(exporter::parseExportOptions(5, argv), cli::UsageError) << bad;
  }
}

}  // namespace
