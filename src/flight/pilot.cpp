#include "flight/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "flight/clearance.h"
#include "flight/direction.h"
#include "flight/street_round.h"

namespace {

using flight::GroundPoint;

// A round of about four minutes before the way back to the start.
constexpr double RoundTargetSeconds = 240.0;
// The ground between control points: short enough that the curve keeps to
// the streets, turning within a few units of a crossing.
constexpr double TargetSpacing = 10.0;
constexpr int32_t MinimumPieces = 8;
// The height the pilot cruises at, picked anew every CruiseStride control
// points: low among the buildings (64 and up) and above the lower roofs.
constexpr double CruiseLowest = 30.0;
constexpr double CruiseHighest = 90.0;
constexpr int32_t CruiseStride = 24;
constexpr uint32_t CruiseSteps = 1000;
// The steepest climb over a roof in the way, height per unit of ground.
constexpr double ClimbSlope = 0.35;
// Where the pilot points the view: along the chord from the curve this far
// behind the eye to this far ahead, so that the view turns round a corner
// over some 40 units of flight while the eye takes it in a few.
constexpr double LookBehind = 12.0;
constexpr double LookAhead = 30.0;
// The view looks this far below where it goes, and follows a climb or a
// descent no further than SteepestViewDegrees.
constexpr double TiltDegrees = 10.0;
constexpr double SteepestViewDegrees = 12.0;
// Each piece's heights are checked at this many points and its ends.
constexpr int32_t ChecksPerPiece = 8;
// angleX of a level view: the view transform turns straight down (0) to
// level at -90.
constexpr double LevelAngleX = -90.0;
// angleZ of a view heading along +x.
constexpr double EastAngleZ = 90.0;
constexpr double FullTurn = 360.0;

// The four weights of a uniform cubic B-spline at s (0 <= s < 1) for the
// control points k - 1 to k + 2, and those of its derivative.
void splineWeights(double s, double w[4]) {
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double r = 1.0 - s;
  w[0] = r * r * r / 6.0;
  w[1] = (3.0 * s3 - 6.0 * s2 + 4.0) / 6.0;
  w[2] = (-3.0 * s3 + 3.0 * s2 + 3.0 * s + 1.0) / 6.0;
  w[3] = s3 / 6.0;
}

void slopeWeights(double s, double w[4]) {
  const double r = 1.0 - s;
  w[0] = -r * r / 2.0;
  w[1] = (3.0 * s * s - 4.0 * s) / 2.0;
  w[2] = (-3.0 * s * s + 2.0 * s + 1.0) / 2.0;
  w[3] = s * s / 2.0;
}

// The angle nearest to `reference` that is `degrees` plus a number of whole
// turns.
double nearestTurn(double degrees, double reference) {
  return degrees + FullTurn * std::floor((reference - degrees) / FullTurn + 0.5);
}

// The demo's start view: the camera as it is made.
Camera startView() { return Camera{}; }

}  // namespace

Pilot::Pilot(const City& city) {
  const uint64_t fingerprint = flight::streetFingerprint(city);
  flight::Choices choices(fingerprint);
  const std::vector<GroundPoint> round =
      flight::streetRound(city, RoundTargetSeconds * Speed, choices);
  const double length = flight::closedLength(round);
  const int32_t pieces =
      std::max(MinimumPieces, static_cast<int32_t>(std::llround(length / TargetSpacing)));
  spacing = length / pieces;
  for (const GroundPoint& p : flight::evenlySpaced(round, pieces)) controls.push_back({p.x, p.y, 0.0});
  planHeights(city, fingerprint);

  for (size_t k = 0; k < controls.size(); ++k) {
    double heading = 0.0;
    double climb = 0.0;
    view(static_cast<double>(k), heading, climb);
    if (k == 0) {
      // The descent turns the view from the start's angleZ of 0 the short way.
      heading = EastAngleZ - nearestTurn(EastAngleZ - heading, 0.0);
    } else {
      heading = nearestTurn(heading, pieceHeadings.back());
    }
    pieceHeadings.push_back(heading);
  }
}

// Cruising heights picked along the round, raised wherever a roof is in the
// way of the curve (and as far before and after it as a climb at ClimbSlope
// takes). A point of the curve is a weighted mean of four control points,
// so each control point is raised over every roof near any piece it weighs
// in; the checks of a piece are at most half a control spacing's worth of
// curve apart, so they widen the reach by that much.
void Pilot::planHeights(const City& city, uint64_t fingerprint) {
  const size_t n = controls.size();
  flight::Choices choices(fingerprint ^ 0xC0FFEEull);
  const size_t levelCount = std::max<size_t>(1, n / CruiseStride);
  std::vector<double> levels;
  for (size_t i = 0; i < levelCount; ++i) {
    const double pick = choices.below(CruiseSteps + 1) / static_cast<double>(CruiseSteps);
    levels.push_back(CruiseLowest + (CruiseHighest - CruiseLowest) * pick);
  }
  std::vector<double> heights(n);
  for (size_t j = 0; j < n; ++j) {
    const double at = static_cast<double>(j) * levelCount / n;
    const size_t i = static_cast<size_t>(at);
    const double w = at - i;
    heights[j] = levels[i] + (levels[(i + 1) % levelCount] - levels[i]) * w;
  }

  double longestChord = 0.0;
  for (size_t j = 0; j < n; ++j) {
    const Point3& a = controls[j];
    const Point3& b = controls[(j + 1) % n];
    longestChord = std::max(longestChord, std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
  }
  const double reach = Clearance + longestChord / (2.0 * ChecksPerPiece);
  const flight::Obstacles obstacles(city);
  std::vector<double> pieceNeeds(n, 0.0);
  for (size_t k = 0; k < n; ++k) {
    for (int32_t i = 0; i <= ChecksPerPiece; ++i) {
      const Point3 p = position(wrapped(k + static_cast<double>(i) / ChecksPerPiece));
      pieceNeeds[k] = std::max(pieceNeeds[k], obstacles.heightToClear(p.x, p.y, reach, Clearance));
    }
  }
  // Control point j weighs in on pieces j - 2 to j + 1.
  for (size_t j = 0; j < n; ++j)
    for (size_t piece : {j + n - 2, j + n - 1, j, j + 1})
      heights[j] = std::max(heights[j], pieceNeeds[piece % n]);
  // Climbs and descents no steeper than ClimbSlope; twice round the closed
  // curve each way, so that every raise reaches as far as it should.
  const double drop = ClimbSlope * spacing;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t j = 0; j < n; ++j) heights[j] = std::max(heights[j], heights[(j + n - 1) % n] - drop);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t j = n; j-- > 0;) heights[j] = std::max(heights[j], heights[(j + 1) % n] - drop);
  for (size_t j = 0; j < n; ++j) controls[j].z = heights[j];
}

double Pilot::wrapped(double u) const {
  const double n = static_cast<double>(controls.size());
  double w = std::fmod(u, n);
  if (w < 0.0) w += n;
  // Rounding may land on n itself; nothing but the start for what is no number.
  return w >= 0.0 && w < n ? w : 0.0;
}

Pilot::Point3 Pilot::weighed(double u, SplineWeights weights) const {
  const size_t n = controls.size();
  const double piece = std::floor(u);
  double w[4];
  weights(u - piece, w);
  const size_t k = static_cast<size_t>(piece) % n;
  Point3 p = {0.0, 0.0, 0.0};
  for (size_t i = 0; i < 4; ++i) {
    const Point3& c = controls[(k + n - 1 + i) % n];
    p.x += w[i] * c.x;
    p.y += w[i] * c.y;
    p.z += w[i] * c.z;
  }
  return p;
}

Pilot::Point3 Pilot::position(double u) const { return weighed(u, splineWeights); }

Pilot::Point3 Pilot::velocity(double u) const { return weighed(u, slopeWeights); }

void Pilot::view(double u, double& heading, double& climb) const {
  const Point3 behind = position(wrapped(u - LookBehind / spacing));
  const Point3 ahead = position(wrapped(u + LookAhead / spacing));
  const double dx = ahead.x - behind.x;
  const double dy = ahead.y - behind.y;
  const double dz = ahead.z - behind.z;
  heading = flight::directionDegrees(dx, dy);
  climb = std::clamp(flight::directionDegrees(std::sqrt(dx * dx + dy * dy), dz),
                     -SteepestViewDegrees, SteepestViewDegrees);
}

Camera Pilot::cameraOnRound(double u) const {
  double heading = 0.0;
  double climb = 0.0;
  view(u, heading, climb);
  heading = nearestTurn(heading, pieceHeadings[static_cast<size_t>(u) % pieceHeadings.size()]);
  const Point3 eye = position(u);
  Camera camera;
  camera.offsetX = static_cast<float>(-eye.x);
  camera.offsetY = static_cast<float>(-eye.y);
  camera.offsetZ = static_cast<float>(-eye.z);
  camera.angleX = static_cast<float>(LevelAngleX + TiltDegrees - climb);
  camera.angleY = 0.0f;
  camera.angleZ = static_cast<float>(EastAngleZ - heading);
  return camera;
}

// From the start view down to the round's start, arriving with its speed
// and view: a cubic from rest to the round's velocity for the eye, the
// angles eased from the start's.
Camera Pilot::cameraOnDescent(double fraction) const {
  const Camera start = startView();
  const Point3 from = {-static_cast<double>(start.offsetX), -static_cast<double>(start.offsetY),
                       -static_cast<double>(start.offsetZ)};
  const Point3 to = position(0.0);
  const double stretch = Speed / spacing * DescentSeconds;
  const Point3 v = velocity(0.0);
  const double s = fraction;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double leave = 2.0 * s3 - 3.0 * s2 + 1.0;
  const double arrive = -2.0 * s3 + 3.0 * s2;
  const double bend = (s3 - s2) * stretch;
  const Camera end = cameraOnRound(0.0);
  const double ease = s2 * (3.0 - 2.0 * s);
  Camera camera;
  camera.offsetX = static_cast<float>(-(leave * from.x + arrive * to.x + bend * v.x));
  camera.offsetY = static_cast<float>(-(leave * from.y + arrive * to.y + bend * v.y));
  camera.offsetZ = static_cast<float>(-(leave * from.z + arrive * to.z + bend * v.z));
  camera.angleX = static_cast<float>(start.angleX + (end.angleX - start.angleX) * ease);
  camera.angleY = start.angleY;
  camera.angleZ = static_cast<float>(start.angleZ + (end.angleZ - start.angleZ) * ease);
  return camera;
}

Camera Pilot::cameraAt(double seconds) const {
  // Not `seconds <= 0`: a NaN is the start too.
  if (!(seconds > 0.0)) return startView();
  if (seconds < DescentSeconds) return cameraOnDescent(seconds / DescentSeconds);
  const double intoRound = std::fmod(seconds - DescentSeconds, roundSeconds());
  return cameraOnRound(wrapped(intoRound * Speed / spacing));
}

double Pilot::roundSeconds() const { return static_cast<double>(controls.size()) * spacing / Speed; }
