/*
 * Turns four ground corners and a height into a box with normals and texture coordinates, and
 * picks its look from a random generator. Style comes first, then a base colour from a palette
 * that depends on it, then the cap and side surfaces. One constructor builds the textures at once,
 * the other only records the surfaces for its caller. The generator is shared state, so the order
 * of the picks decides the result.
 */
#include "building/building.h"

#include <cmath>

namespace {

// One side-texture tile per at most 10 units of wall. A float constant, so it
// is slightly more than a tenth and an exact multiple of 10 gets one tile more.
constexpr float TileRepeatPerUnit = 0.1f;
constexpr double QuarterTurn = 1.5707963267948966;
float tileRepeats(float length) {
  // Multiplying in double keeps the constant's small excess: 20 gives just over 2, so 3 tiles, and
  // 25 gives 2.5, also 3.
  return static_cast<float>(std::ceil(static_cast<double>(length) * TileRepeatPerUnit));
}

// Left-hand perpendicular of the ground direction from a to b.
Float3 leftNormal(Float3 a, Float3 b) {
  // A direction along +x yields +y, so the normals point outwards when the corners run clockwise
  // seen from above.
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double angle = std::atan2(dy, dx) + QuarterTurn;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f};
}

}  // namespace

int32_t pickStyle(float height, RandomGenerator& random) {
  // Tall buildings return before drawing a number, so height also affects every later pick.
  if (height > TallBuildingHeight) return 3;
  const int r = random.next() % 4;
  return r != 0 ? 2 : 1;
}

PaletteKind pickPaletteKind(int32_t style, RandomGenerator& random) {
  if (style == 1) return PaletteKind::Red;
  if (style == 2) return PaletteKind::Grey;
  const int r = random.next() % 2;
  return r != 0 ? PaletteKind::Green : PaletteKind::Blue;
}

Building::Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height,
                   RandomGenerator& random) {
  pickStyleAndColour(height, random);
  buildGeometry(c0, c1, c2, c3, height);
  // The cap first: its picks come before the side's.
  capTexture =
      std::make_unique<SurfaceTexture>(SurfaceDesign{SurfaceKind::Cap, style, baseColour}, random);
  sideTexture =
      std::make_unique<SurfaceTexture>(SurfaceDesign{SurfaceKind::Side, style, baseColour}, random);
}

Building::Building(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height,
                   RandomGenerator& random, BuildingSurfaces& surfaces) {
  pickStyleAndColour(height, random);
  buildGeometry(c0, c1, c2, c3, height);
  // Cap before side, the same order as in the other constructor.
  surfaces.cap = recordSurface({SurfaceKind::Cap, style, baseColour}, random);
  surfaces.side = recordSurface({SurfaceKind::Side, style, baseColour}, random);
}

void Building::pickStyleAndColour(float height, RandomGenerator& random) {
  style = pickStyle(height, random);
  baseColour = randomPaletteColour(pickPaletteKind(style, random), random);
}

void Building::buildGeometry(Point2 c0, Point2 c1, Point2 c2, Point2 c3, float height) {
  const Point2 corners[4] = {c0, c1, c2, c3};
  for (int i = 0; i < 4; ++i) bottom[i] = {corners[i].x, corners[i].y, 0.0f};
  for (int i = 0; i < 4; ++i) top[i] = {corners[i].x, corners[i].y, height};

  const float t = tileRepeats(height);
  for (int k = 0; k < 4; ++k) {
    // Wraps round, so side 3 joins corner 3 to corner 0.
    const int n = (k + 1) % 4;
    const float sideLength = static_cast<float>(groundDistance(bottom[k], bottom[n]));
    const float s = tileRepeats(sideLength);
    // Indexed like sideVertex's j: s grows from corner n back to corner k, t from ground to roof.
    sideTexCoord[k][0] = {0.0f, 0.0f};
    sideTexCoord[k][1] = {s, 0.0f};
    sideTexCoord[k][2] = {s, t};
    sideTexCoord[k][3] = {0.0f, t};
  }
  for (int k = 0; k < 4; ++k) sideNormal[k] = leftNormal(bottom[k], bottom[(k + 1) % 4]);

  upNormal = {0.0f, 0.0f, 1.0f};
  downNormal = {0.0f, 0.0f, -1.0f};
}

// Seen from the side its normal points to, j goes counter-clockwise from the bottom left.
const Float3& Building::sideVertex(int k, int j) const {
  const int n = (k + 1) % 4;
  switch (j) {
    case 0: return bottom[n];
    case 1: return bottom[k];
    case 2: return top[k];
    default: return top[n];
  }
}
