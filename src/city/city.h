#pragma once
#include <cstdint>
#include <vector>

#include "app/key_table.h"
#include "app/window.h"
#include "building/building.h"
#include "building/geometry.h"
#include "city/street.h"

// The one scene: the streets that scaffold the layout, the buildings that are
// drawn, the layout constants and the camera.
class City {
 public:
  // Seeds rand(), sets the constants and the camera's start, then generates
  // the whole city, drawing the progress screen as it goes. Needs a current
  // GL context.
  City(platform::Window* deviceContext, uint32_t seed, KeyTable* keyTable);
  // The record with its constants and camera start but no streets or
  // buildings, and rand() left alone: for putting a city together piece by
  // piece. Needs no GL context.
  City(platform::Window* deviceContext, KeyTable* keyTable);

  // Camera (app/camera.cpp).
  void applyCameraKeys();
  // One frame of the city, presented (render/frame.cpp).
  void drawFrame();
  // One progress screen for the fraction done, presented (render/progress.cpp).
  void drawProgress(float fraction);

  // Layout (city/).
  void generateLayout(int32_t avenueCount, float innerRadius, float outerRadius,
                      float jitterBase, int32_t avenueSegments);
  void addRingStreets(Street* a, Street* b, int32_t n, float jitter);
  void addCrossStreets(Street* a, Street* b, int32_t n, float jitter);
  void addLanes(Street* a, Street* b, int32_t n, float jitter);
  void addLots(Street* a, Street* b, int32_t n);
  void addBuilding(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float lotWeight);

  // The levels of generateLayout, in order. The first four make streets
  // only and need no GL context; the last makes the buildings.
  void addAvenues(int32_t avenueCount, float innerRadius, float outerRadius, float jitterBase,
                  int32_t avenueSegments);
  void addWedges(float jitterBase);
  void addRingBlocks(float jitterBase);
  void addCrossBlocks(float jitterBase);
  void addLaneBlocks();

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
  platform::Window* deviceContext = nullptr;
  KeyTable* keyTable = nullptr;
  // The camera starts looking straight down: the constructor leaves the
  // angles alone, so they start at 0.
  float angleX = 0.0f;
  float angleY = 0.0f;
  float angleZ = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float offsetZ = 0.0f;
  float moveStep = 0.0f;

 private:
  void setConstants();
};
