#pragma once
// The city flying itself. The pilot plans one closed round through the
// city's avenues and ring streets (flight/street_round.h), at heights among
// the rooftops and never through a building, and gives the camera at any
// moment of the flight: a function of the city and the time alone, the same
// floats on every machine.
//
// The flight starts at the demo's start view (the camera's defaults, looking
// straight down on the city), comes down into the first avenue in
// DescentSeconds, then flies the round again and again.
#include <cstdint>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"

class Pilot {
 public:
  // The seconds from the start view down into the streets.
  static constexpr double DescentSeconds = 8.0;
  // The speed along the streets, in units a second.
  static constexpr double Speed = 36.0;
  // Nearer than this to a building's walls (across the ground) or above its
  // roof, the eye never comes.
  static constexpr double Clearance = 4.0;

  // Plans the flight over the city's streets and buildings. Memory only; the
  // city is not kept. Throws std::invalid_argument for a city without its
  // avenues and ring streets.
  explicit Pilot(const City& city);

  // The camera `seconds` into the flight: the start view at 0 (or less), and
  // from DescentSeconds on the round, which repeats every roundSeconds().
  // The offsets are the eye's position, negated; angleX tilts the view from
  // straight down (0) to level (-90), angleZ turns it about the vertical
  // (90 - the heading, counter-clockwise from +x), angleY stays 0. Through a
  // round the angles change smoothly (without wrapping at 360).
  Camera cameraAt(double seconds) const;

  // How long one round takes.
  double roundSeconds() const;

 private:
  struct Point3 {
    double x, y, z;
  };

  using SplineWeights = void (*)(double s, double weights[4]);

  // The control points about round position u, weighed.
  Point3 weighed(double u, SplineWeights weights) const;
  Point3 position(double u) const;
  // Per unit of u.
  Point3 velocity(double u) const;
  // The heading (degrees) and the climb of the view at round position u.
  void view(double u, double& heading, double& climb) const;
  Camera cameraOnRound(double u) const;
  Camera cameraOnDescent(double fraction) const;
  double wrapped(double u) const;
  void planHeights(const City& city, uint64_t fingerprint);

  // The control points of a closed uniform cubic B-spline; the round is
  // u from 0 to their count, one unit a piece.
  std::vector<Point3> controls;
  // The units of the ground between two control points.
  double spacing = 0.0;
  // The heading of the view where each piece starts, unwrapped.
  std::vector<double> pieceHeadings;
};
