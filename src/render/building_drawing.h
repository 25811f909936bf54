#pragma once
// A building's draw: one per frame, each advancing its light.
#include "building/building.h"
#include "geometry/geometry.h"

// Advances the building's light and sends both caps and the four sides.
// Needs both its surfaces uploaded (render/surface_upload.h).
void drawBuilding(Building& building, Float3 eye);
