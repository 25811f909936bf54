#pragma once
#include <cstdint>
#include <vector>

#include "building/building.h"
#include "city/generation.h"
#include "city/street.h"
#include "geometry/geometry.h"
#include "parallel/workers.h"

// The one scene, in memory: the streets that scaffold the layout, the
// buildings that are drawn and the layout constants. No GL, no window.
class City {
 public:
  // Sets the constants, then generates the whole city from the seed on
  // `workers` threads, telling the observer of every building and every
  // progress step (see generate).
  City(uint32_t seed, GenerationObserver& observer, unsigned workers = availableWorkers());
  // The record with its constants but no streets or buildings: for putting
  // a city together piece by piece.
  City();

  // Generates the whole city from the seed; returns the draws it took. One
  // worker: all on the calling thread, each surface painted where its
  // building is made. More: the layout and every draw are walked on a thread
  // of their own and the surfaces painted on the others, each from the
  // generator as it stood at its start (city/parallel_generation.h). The
  // city is the same, and the observer hears the same calls in the same
  // order, on the calling thread, either way; with more workers the city's
  // containers fill on another thread meanwhile, so an observer reads only
  // what it is handed.
  uint64_t generate(uint32_t seed, GenerationObserver& observer, unsigned workers);

  // Layout.
  void generateLayout(int32_t avenueCount, float innerRadius, float outerRadius,
                      float jitterBase, int32_t avenueSegments, Generation& generation);
  void addRingStreets(Street* a, Street* b, int32_t n, float jitter, Generation& generation);
  void addCrossStreets(Street* a, Street* b, int32_t n, float jitter, Generation& generation);
  void addLanes(Street* a, Street* b, int32_t n, float jitter, Generation& generation);
  void addLots(Street* a, Street* b, int32_t n, Generation& generation);
  void addBuilding(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float lotWeight,
                   Generation& generation);

  // The levels of generateLayout, in order. The first four make streets
  // only; the last makes the buildings.
  void addAvenues(int32_t avenueCount, float innerRadius, float outerRadius, float jitterBase,
                  int32_t avenueSegments, Generation& generation);
  void addWedges(float jitterBase, Generation& generation);
  void addRingBlocks(float jitterBase, Generation& generation);
  void addCrossBlocks(float jitterBase, Generation& generation);
  void addLaneBlocks(Generation& generation);

  std::vector<Street*> avenues;
  std::vector<Street*> ringStreets;
  std::vector<Street*> crossStreets;
  std::vector<Street*> lanes;
  std::vector<Street*> crossSides;
  std::vector<Street*> laneSides;
  std::vector<Building*> buildings;
  int32_t avenueCount = 0;
  int32_t levelCounts[4] = {};
  int32_t avenueSegments = 0;
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  float jitterBase = 0.0f;
  Point2 centrePoint = {0.0f, 0.0f};

 private:
  void setConstants();
};
