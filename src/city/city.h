#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "building/building.h"
#include "city/generation.h"
#include "city/street.h"
#include "geometry/geometry.h"
#include "parallel/workers.h"

// The numbers the layout is made from. Every street count follows from the
// avenues' segments: each level samples one point fewer than the segments of
// the streets it samples, so it never reaches their last segment.
struct LayoutParams {
  // Avenues run out from the inner to the outer radius, evenly turned.
  int32_t avenueCount = 6;
  int32_t avenueSegments = 5;
  float innerRadius = 64.0f;
  float outerRadius = 800.0f;
  // The displacement of the avenues' interior points; every later level
  // takes a share of it.
  float jitterBase = 16.0f;

  // Ring streets between two neighbouring avenues, besides the inner one.
  int32_t ringStreetsPerWedge() const { return avenueSegments - 1; }
  // Cross streets between two neighbouring ring streets.
  int32_t crossStreetsPerRingBlock() const { return avenueSegments - 2; }
  // Lanes between two neighbouring cross streets.
  int32_t lanesPerCrossBlock() const { return avenueSegments - 3; }
  // Splits of a lane block into lots: one lot more than this.
  int32_t lotSplitsPerLaneBlock() const { return avenueSegments - 4; }
  // The buildings a city of this layout holds, whatever its seed: one a lot,
  // in every ring block but the one left open ground.
  int32_t buildingCount() const {
    const int32_t ringBlocks = avenueCount * ringStreetsPerWedge() - 1;
    return ringBlocks * (crossStreetsPerRingBlock() + 1) * (lanesPerCrossBlock() + 1) *
           (lotSplitsPerLaneBlock() + 1);
  }
};

// The one scene, in memory: the streets that scaffold the layout, the
// buildings that are drawn and the layout's constants. No GL, no window.
// The city owns all of it: its end frees every street, building and surface.
class City {
 public:
  // Generates the whole city from the seed on `workers` threads, telling the
  // observer of every building and every progress step (see generate).
  City(uint32_t seed, GenerationObserver& observer, unsigned workers = availableWorkers());
  // The record with its constants but no streets or buildings: for putting
  // a city together piece by piece.
  explicit City(const LayoutParams& layout = LayoutParams{});
  City(const City&) = delete;
  City& operator=(const City&) = delete;

  // Generates the whole city from the seed; returns the numbers it picked.
  // One worker: all on the calling thread, each surface painted where its
  // building is made. More: the layout and every pick run on a thread of
  // their own and the surfaces are painted on the others, each from the
  // generator as it stood at its start (city/parallel_generation.h). The
  // city is the same, and the observer hears the same calls in the same
  // order, on the calling thread, either way; with more workers the city's
  // containers fill on another thread meanwhile, so an observer reads only
  // what it is handed.
  uint64_t generate(uint32_t seed, GenerationObserver& observer, unsigned workers);

  // Layout. Each level reads the streets of the level above and appends to
  // its own lists, so the streets it is handed stay where they are.
  void generateLayout(Generation& generation);
  void addRingStreets(const Street& a, const Street& b, int32_t n, float jitter,
                      Generation& generation);
  void addCrossStreets(const Street& a, const Street& b, int32_t n, float jitter,
                       Generation& generation);
  void addLanes(const Street& a, const Street& b, int32_t n, float jitter, Generation& generation);
  void addLots(const Street& a, const Street& b, int32_t n, Generation& generation);
  void addBuilding(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float lotWeight,
                   Generation& generation);

  // The levels of generateLayout, in order. The first four make streets
  // only; the last makes the buildings.
  void addAvenues(Generation& generation);
  void addWedges(Generation& generation);
  void addRingBlocks(Generation& generation);
  void addCrossBlocks(Generation& generation);
  void addLaneBlocks(Generation& generation);

  const LayoutParams layout;
  std::vector<Street> avenues;
  std::vector<Street> ringStreets;
  std::vector<Street> crossStreets;
  std::vector<Street> lanes;
  std::vector<Street> crossSides;
  std::vector<Street> laneSides;
  // The parallel generation paints into buildings already handed on, so
  // each stays where it was made.
  Buildings buildings;
  Point2 centrePoint = {0.0f, 0.0f};
};
