// The pilot's flight over whole cities, in memory: clear of every building,
// along the streets, among the rooftops, looking where it goes, smooth from
// frame to frame, and one city one flight.
#include "flight/pilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flight_digest.h"
#include "support/laid_out_city.h"

namespace {

// The frame rate the flight is checked at, and for how long.
constexpr int FramesPerSecond = 60;
constexpr double FlightSeconds = 10 * 60;
// The near plane lies 1 ahead of the eye and reaches 1 to each side and up
// (the square frustum): its corners are sqrt(3) from the eye. An eye at
// least that far from every wall and roof never has one cut open.
const double NearPlaneCorner = std::sqrt(3.0);

struct Point {
  double x, y, z;
};

Point eyeOf(const Camera& camera) {
  return {-static_cast<double>(camera.offsetX), -static_cast<double>(camera.offsetY),
          -static_cast<double>(camera.offsetZ)};
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double span = dx * dx + dy * dy;
  const double t = span > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / span, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

// A building as drawn: four walls on the edges of its footprint, from the
// ground to its roof, and the footprint as its cap.
struct Box {
  explicit Box(const Building& building) : roof(building.top[0].z) {
    for (int i = 0; i < 4; ++i) {
      x[i] = building.bottom[i].x;
      y[i] = building.bottom[i].y;
      centreX += x[i] / 4;
      centreY += y[i] / 4;
    }
    for (int i = 0; i < 4; ++i) radius = std::max(radius, std::hypot(x[i] - centreX, y[i] - centreY));
  }

  // Even-odd across the four edges: what the cap covers.
  bool covers(double px, double py) const {
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
      if ((y[i] > py) != (y[j] > py) && px < (x[j] - x[i]) * (py - y[i]) / (y[j] - y[i]) + x[i])
        inside = !inside;
    return inside;
  }

  double distanceFrom(const Point& p) const {
    // Far enough by its circle alone.
    const double around = std::hypot(p.x - centreX, p.y - centreY) - radius;
    if (around > NearPlaneCorner) return around;
    double across = covers(p.x, p.y) ? 0.0 : std::numeric_limits<double>::infinity();
    for (int i = 0, j = 3; i < 4; j = i++)
      across = std::min(across, segmentDistance(p.x, p.y, x[j], y[j], x[i], y[i]));
    if (p.z <= roof) return across;
    return std::hypot(across, p.z - roof);
  }

  double x[4], y[4];
  double roof;
  double centreX = 0.0, centreY = 0.0, radius = 0.0;
};

struct FlownCity {
  const char* name;
  uint32_t seed;
  LayoutParams layout;
};

LayoutParams layoutWith(int32_t avenues, int32_t segments, float jitter, float inner, float outer) {
  LayoutParams layout;
  layout.avenueCount = avenues;
  // Each level one street fewer than the one above, as in the default.
  layout.ringStreetsPerWedge = segments - 1;
  layout.crossStreetsPerRingBlock = segments - 2;
  layout.lanesPerCrossBlock = segments - 3;
  layout.lotSplitsPerLaneBlock = segments - 4;
  layout.jitterBase = jitter;
  layout.innerRadius = inner;
  layout.outerRadius = outer;
  return layout;
}

const FlownCity FlownCities[] = {
    {"seed 1", 1, {}},
    {"seed 25", 25, {}},
    {"seed 2026", 2026, {}},
    {"seed 4294967295", 4294967295u, {}},
    {"eight avenues", 7, layoutWith(8, 5, 16, 64, 800)},
    {"four avenues of six segments", 8, layoutWith(4, 6, 16, 64, 800)},
    {"wide and jittery", 9, layoutWith(6, 5, 32, 96, 1200)},
};

void PrintTo(const FlownCity& city, std::ostream* out) { *out << city.name; }

class PilotOverCities : public ::testing::TestWithParam<FlownCity> {};

TEST_P(PilotOverCities, NeverComesNearerToABuildingThanTheNearPlanesCorners) {
  const std::unique_ptr<City> city = test_support::laidOutCity(GetParam().seed, GetParam().layout);
  const Pilot pilot(*city);
  std::vector<Box> boxes;
  for (const auto& building : city->buildings) boxes.emplace_back(*building);
  const int frames = static_cast<int>(FlightSeconds * FramesPerSecond);
  for (int frame = 0; frame <= frames; ++frame) {
    const double seconds = static_cast<double>(frame) / FramesPerSecond;
    const Point eye = eyeOf(pilot.cameraAt(seconds));
    ASSERT_GT(eye.z, NearPlaneCorner) << "at " << seconds << " s";
    for (size_t b = 0; b < boxes.size(); ++b) {
      const double distance = boxes[b].distanceFrom(eye);
      ASSERT_GE(distance, NearPlaneCorner)
          << "at " << seconds << " s the eye (" << eye.x << ", " << eye.y << ", " << eye.z
          << ") is " << distance << " from building " << b << " (roof " << boxes[b].roof << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flights, PilotOverCities, ::testing::ValuesIn(FlownCities),
                         [](const ::testing::TestParamInfo<FlownCity>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A city and its pilot, for the tests of one flight.
class PilotOfSeed2026 : public ::testing::Test {
 protected:
  // Every frame of the round after the descent at `rate` a second.
  template <typename Check>
  void forEachFrameOfTheRound(int rate, Check check) {
    const int frames = static_cast<int>(pilot->roundSeconds() * rate);
    for (int frame = 0; frame < frames; ++frame) {
      const double seconds = Pilot::DescentSeconds + static_cast<double>(frame) / rate;
      check(seconds, pilot->cameraAt(seconds));
    }
  }

  const City* city = test_support::pilotedCity(2026).city.get();
  const Pilot* pilot = test_support::pilotedCity(2026).pilot.get();
};

bool sameCamera(const Camera& a, const Camera& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PilotOfSeed2026, StartsAtTheStartViewOfTheDemo) {
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_TRUE(sameCamera(pilot->cameraAt(seconds), Camera{})) << seconds;
  // And leaves it at once, smoothly: a frame later it has barely moved.
  const Point start = eyeOf(Camera{});
  const Point next = eyeOf(pilot->cameraAt(1.0 / FramesPerSecond));
  EXPECT_LT(std::hypot(next.x - start.x, next.y - start.y, next.z - start.z), 0.1);
}

// The ground distance from (x, y) to the nearest avenue or ring street.
double distanceToStreets(const City& city, double x, double y) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const std::vector<Street>* streets : {&city.avenues, &city.ringStreets})
    for (const Street& street : *streets)
      for (size_t i = 1; i < street.points.size(); ++i)
        nearest = std::min(nearest, segmentDistance(x, y, street.points[i - 1].x, street.points[i - 1].y,
                                                    street.points[i].x, street.points[i].y));
  return nearest;
}

TEST_F(PilotOfSeed2026, FliesAlongTheAvenuesAndRingStreets) {
  // A crossing is taken in a curve that leaves the streets' lines by a few
  // units.
  constexpr double CornerCut = 5.0;
  forEachFrameOfTheRound(10, [&](double seconds, const Camera& camera) {
    const Point eye = eyeOf(camera);
    ASSERT_LT(distanceToStreets(*city, eye.x, eye.y), CornerCut) << "at " << seconds << " s";
  });
}

TEST_F(PilotOfSeed2026, FliesAmongTheRooftops) {
  // Among them: mostly below the tallest roof around, never on the ground,
  // never high above the city.
  double tallest = 0.0;
  for (const auto& building : city->buildings) tallest = std::max<double>(tallest, building->top[0].z);
  int frames = 0;
  int amongRoofs = 0;
  constexpr double Around = 60.0;
  forEachFrameOfTheRound(4, [&](double seconds, const Camera& camera) {
    const Point eye = eyeOf(camera);
    ASSERT_GT(eye.z, 20.0) << "at " << seconds << " s";
    ASSERT_LT(eye.z, tallest + 2 * Pilot::Clearance) << "at " << seconds << " s";
    double roofAround = 0.0;
    for (const auto& building : city->buildings) {
      const Box box(*building);
      if (std::hypot(box.centreX - eye.x, box.centreY - eye.y) < Around + box.radius)
        roofAround = std::max(roofAround, box.roof);
    }
    ++frames;
    if (eye.z < roofAround) ++amongRoofs;
  });
  EXPECT_GT(amongRoofs, frames * 3 / 4) << amongRoofs << " of " << frames << " frames";
}

// The world point p in the view's coordinates, as the frame's transform
// makes them: translated by the offsets, then turned about z, y and x by the
// angles in degrees (glRotatef's sense).
Point inView(const Camera& camera, Point p) {
  const auto turn = [](double& a, double& b, double degrees) {
    const double r = degrees * 3.141592653589793 / 180.0;
    const double a0 = a, b0 = b;
    a = a0 * std::cos(r) - b0 * std::sin(r);
    b = a0 * std::sin(r) + b0 * std::cos(r);
  };
  Point v = {p.x + camera.offsetX, p.y + camera.offsetY, p.z + camera.offsetZ};
  turn(v.x, v.y, camera.angleZ);
  turn(v.z, v.x, camera.angleY);
  turn(v.y, v.z, camera.angleX);
  return v;
}

TEST_F(PilotOfSeed2026, LooksWhereItFliesWithTheSkyUp) {
  forEachFrameOfTheRound(4, [&](double seconds, const Camera& camera) {
    // Where the eye will be half a second on is in sight, near the middle
    // (the view is 90 degrees across; the view takes a corner's turn a
    // little ahead of the eye).
    const Point later = inView(camera, eyeOf(pilot->cameraAt(seconds + 0.5)));
    ASSERT_LT(later.z, 0.0) << "at " << seconds << " s the eye flies out of the view";
    ASSERT_LT(std::fabs(later.x), -later.z * 0.75) << "at " << seconds << " s";
    ASSERT_LT(std::fabs(later.y), -later.z * 0.75) << "at " << seconds << " s";
    // The world's up is the picture's up, never tilted sideways, and the
    // view within 40 degrees of level.
    const Point eye = eyeOf(camera);
    const Point up = inView(camera, {eye.x, eye.y, eye.z + 1.0});
    ASSERT_GT(up.y, std::cos(40.0 * 3.141592653589793 / 180.0)) << "at " << seconds << " s";
    ASSERT_NEAR(up.x, 0.0, 1e-6) << "at " << seconds << " s";
  });
}

// The difference of two angles in degrees, whole turns left out.
double turned(float from, float to) {
  const double d = std::fmod(static_cast<double>(to) - from, 360.0);
  return std::min(std::fabs(d), 360.0 - std::fabs(d));
}

TEST_F(PilotOfSeed2026, MovesSmoothlyFromFrameToFrame) {
  // Down the 300 of the start view in the descent, faster than along the
  // streets; no turn of more than 5 degrees from one frame to the next.
  const double mostPerFrame = 2.0 * 300.0 / Pilot::DescentSeconds / FramesPerSecond;
  constexpr double MostDegreesPerFrame = 5.0;
  Camera before = pilot->cameraAt(0.0);
  const int frames = static_cast<int>(FlightSeconds * FramesPerSecond);
  for (int frame = 1; frame <= frames; ++frame) {
    const double seconds = static_cast<double>(frame) / FramesPerSecond;
    const Camera camera = pilot->cameraAt(seconds);
    const Point a = eyeOf(before), b = eyeOf(camera);
    ASSERT_LT(std::hypot(b.x - a.x, b.y - a.y, b.z - a.z), mostPerFrame) << "at " << seconds << " s";
    ASSERT_LT(turned(before.angleX, camera.angleX), MostDegreesPerFrame) << "at " << seconds << " s";
    ASSERT_EQ(camera.angleY, 0.0f);
    ASSERT_LT(turned(before.angleZ, camera.angleZ), MostDegreesPerFrame) << "at " << seconds << " s";
    before = camera;
  }
}

TEST_F(PilotOfSeed2026, FliesTheSameRoundAgainAndAgain) {
  const double round = pilot->roundSeconds();
  ASSERT_GT(round, 60.0);
  for (double into : {0.0, 0.25, 17.5, round / 2}) {
    const Camera first = pilot->cameraAt(Pilot::DescentSeconds + into);
    for (int again : {1, 2, 5}) {
      const Camera later = pilot->cameraAt(Pilot::DescentSeconds + into + again * round);
      const Point a = eyeOf(first), b = eyeOf(later);
      EXPECT_LT(std::hypot(b.x - a.x, b.y - a.y, b.z - a.z), 1e-3) << into << " s, round " << again;
      // The same view; the round may have turned the heading by whole turns.
      EXPECT_LT(turned(first.angleX, later.angleX), 1e-3) << into << " s, round " << again;
      EXPECT_LT(turned(first.angleZ, later.angleZ), 1e-3) << into << " s, round " << again;
    }
  }
}

TEST(Pilot, OneSeedGivesOneFlight) {
  const std::unique_ptr<City> a = test_support::laidOutCity(25);
  const std::unique_ptr<City> b = test_support::laidOutCity(25);
  const Pilot first(*a);
  const Pilot second(*b);
  for (double seconds : {0.5, 7.99, 8.0, 100.0, 1e6}) {
    EXPECT_TRUE(sameCamera(first.cameraAt(seconds), second.cameraAt(seconds))) << seconds;
  }
  const std::unique_ptr<City> other = test_support::laidOutCity(26);
  EXPECT_FALSE(sameCamera(first.cameraAt(100.0), Pilot(*other).cameraAt(100.0)));
}

TEST(Pilot, NeedsACityWithItsStreets) {
  const City empty;
  EXPECT_THROW(Pilot{empty}, std::invalid_argument);
}

// Pins seeds to their flights, as GoldenCities pins them to their cities:
// the same cameras on every build and machine (tests/cmake runs the
// printer under other builds and on arm64).
TEST(GoldenFlights, EachSeedGivesItsRecordedFlight) {
  const std::vector<FlightDigest> expected = readFlightDigests(GOLDEN_FLIGHTS_FILE);
  ASSERT_FALSE(expected.empty());
  for (const FlightDigest& golden : expected)
    EXPECT_EQ(digestFlight(golden.seed).cameras, golden.cameras) << "seed " << golden.seed;
}

}  // namespace
