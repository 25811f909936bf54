#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "building/building.h"
#include "city/generation.h"
#include "city/street.h"
#include "geometry/geometry.h"
#include "parallel/workers.h"

// The numbers the layout is made from. Each level joins two streets of the
// level above with this many streets (or, at the last level, splits), the
// points it samples on each of the two; every street a level makes has one
// segment more than the next level samples on it, so sampling never reaches
// its last segment.
struct LayoutParams {
  // Avenues run out from the inner to the outer radius, evenly turned.
  int32_t avenueCount = 6;
  // Ring streets between two neighbouring avenues, besides the inner one.
  int32_t ringStreetsPerWedge = 4;
  // Cross streets between two neighbouring ring streets.
  int32_t crossStreetsPerRingBlock = 3;
  // Lanes between two neighbouring cross streets.
  int32_t lanesPerCrossBlock = 2;
  // Splits of a lane block into lots: one lot more than this.
  int32_t lotSplitsPerLaneBlock = 1;
  float innerRadius = 64.0f;
  float outerRadius = 800.0f;
  // The displacement of the avenues' interior points; every later level
  // takes a share of it.
  float jitterBase = 16.0f;

  // The segments of each level's streets: one more than the next level
  // samples on them.
  int32_t avenueSegments() const { return ringStreetsPerWedge + 1; }
  int32_t ringStreetSegments() const { return crossStreetsPerRingBlock + 1; }
  int32_t crossStreetSegments() const { return lanesPerCrossBlock + 1; }
  int32_t laneSegments() const { return lotSplitsPerLaneBlock + 1; }
  // The wedge whose innermost ring block stays open ground.
  int32_t openWedge() const { return ringStreetsPerWedge / 2 % avenueCount; }
  // The first avenue's angle: 0, or half a wedge for an odd count, so that
  // an avenue always runs along the negative x axis, where the angle order
  // of the blocks' sampled points wraps round (lessByAngle).
  double firstAvenueAngle() const;
  // The buildings a city of this layout holds, whatever its seed: one a lot,
  // in every ring block but the one left open ground.
  int32_t buildingCount() const {
    return crossBlocks() * (lanesPerCrossBlock + 1) * (lotSplitsPerLaneBlock + 1);
  }
  // The progress steps of a generation: one after each lane.
  int32_t progressSteps() const { return crossBlocks() * lanesPerCrossBlock; }
  int32_t crossBlocks() const {
    return (avenueCount * ringStreetsPerWedge - 1) * (crossStreetsPerRingBlock + 1);
  }
};

// What a user chooses of a layout; layoutFor gives the rest.
struct LayoutChoice {
  int32_t avenues = LayoutParams{}.avenueCount;
  // Ring streets a wedge, besides the inner one.
  int32_t rings = LayoutParams{}.ringStreetsPerWedge;

  bool operator==(const LayoutChoice& other) const {
    return avenues == other.avenues && rings == other.rings;
  }
};

// The counts a user may choose, least and most; each keeps the city sound
// (no crash, no more overlapping buildings than the default city has; the
// layout tests walk every bound).
struct CountRange {
  int32_t least;
  int32_t most;
};
constexpr CountRange AvenueRange{6, 32};
constexpr CountRange RingRange{1, 24};

// The city of the choice with the default's blocks: the open centre widens
// with more than six avenues, so that the innermost blocks keep their
// width, and the city reaches one avenue segment further out for each ring
// street. The default choice gives LayoutParams{}, exactly.
LayoutParams layoutFor(const LayoutChoice& choice);

// "" for a layout the generator builds, else one line naming the first
// number out of its range.
std::string layoutFault(const LayoutParams& layout);

// What a city is made from, filled by name; City checks it once.
struct CityDesc {
  uint32_t seed = 0;
  LayoutParams layout;
  GenerationObserver* observer = nullptr;  // null: nobody hears
  unsigned workers = 0;                    // 0: availableWorkers()
};

// The one scene, in memory: the streets that scaffold the layout, the
// buildings that are drawn and the layout's constants. No GL, no window.
// The city owns all of it: its end frees every street, building and surface.
class City {
 public:
  // Generates the whole city the description asks for (see generate).
  // Throws std::invalid_argument, naming the number, for a layout out of
  // its range (layoutFault).
  explicit City(const CityDesc& desc);
  // The default layout's city of a seed on `workers` threads, telling the
  // observer of every building and every progress step.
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
