#pragma once
#include <cstdint>

#include "geometry/geometry.h"

// How a lot becomes a building's footprint and height. Memory only.

// Footprint corners keep this share of their distance from the lot's centre.
constexpr float LotShrinkFactor = 0.6f;
// Weights of the first lot of a lane block and of every other lot.
constexpr float FirstLotWeight = 640.0f;
constexpr float FollowingLotWeight = 40000.0f;
// The height pick: next() % 1024, where 256 gives the weight unchanged.
constexpr int LotHeightSteps = 1024;

// The corner moved toward the centre, on the same ray.
Point2 shrinkTowardCentre(Point2 corner, Point2 centre);
// At least 64; the part above 64 falls as 1 / distance of the centre from
// the origin, scaled by the weight and the pick.
float lotHeight(Point2 centre, int32_t pick, float lotWeight);
