#pragma once
#include <cstdint>
#include <memory>

#include "geometry/geometry.h"
#include "random/random_generator.h"
#include "texture/colour.h"

constexpr int TextureSize = 64;
constexpr int TexelCount = TextureSize * TextureSize;

enum class SurfaceKind : int { Side = 1, Cap = 3 };

// The three planes of a surface, 80 KB, in one allocation of their own so
// that a surface whose textures are uploaded can give them back.
struct SurfacePlanes {
  PackedColour colour[TexelCount];
  Float3 normal[TexelCount];
  float height[TexelCount];
};

// What a surface is painted from, besides the numbers it picks: its kind,
// its building's style (1..3) and base colour.
struct SurfaceDesign {
  SurfaceKind kind = SurfaceKind::Side;
  int style = 0;
  PackedColour baseColour = 0;
};

using ColourPlane = PackedColour[TexelCount];
using NormalPlane = Float3[TexelCount];
using HeightPlane = float[TexelCount];

// One procedurally painted 64 x 64 surface: colour, height and normal planes
// (texel (x, y) at element y * 64 + x, row 0 first). Memory only: a
// renderer uploads them and keeps the GL names (render/surface_upload.h).
//
// Painting coordinates are unsigned bytes; a coordinate of 64 or more makes
// the whole call a no-op, so a bad coordinate never writes anything.
class SurfaceTexture {
 public:
  // paint -> derive normals -> flip colour plane, picking from `random`.
  // Upload and binding follow on the GL side.
  SurfaceTexture(const SurfaceDesign& design, RandomGenerator& random);
  // A blank record: all planes zero.
  SurfaceTexture();
  // Copies carry their own planes (both records must still have them).
  SurfaceTexture(const SurfaceTexture& other);
  SurfaceTexture& operator=(const SurfaceTexture& other);

  // Painting primitives (memory only).
  void fill(PackedColour colour);
  void setTexel(uint8_t x, uint8_t y, PackedColour colour, float height);
  // Shifts the texel's colour by amount (clamped) and raises it.
  void bump(uint8_t x, uint8_t y, int8_t amount, float height);
  // Adds height at (x, y) and half of it at the four direct neighbours,
  // wrapping around the edges.
  void raise(uint8_t x, uint8_t y, float height);
  // Both ends included; nothing when the start lies past the end.
  void paintRow(uint8_t y, uint8_t x0, uint8_t x1, PackedColour colour, float height);
  void paintColumn(uint8_t x, uint8_t y0, uint8_t y1, PackedColour colour, float height);
  // Fills x0 <= x < x1, y0 <= y < y1: a one-texel ring of frameColour around
  // innerColour, all at one height.
  void paintFramedRect(uint8_t x0, uint8_t y0, uint8_t x1, uint8_t y1, PackedColour frameColour,
                       PackedColour innerColour, float height);
  // A bump at (x, y) and half bumps (amount / 2, height / 2) at its four
  // direct neighbours, one after another, wrapping around the edges.
  void bumpGroup(uint8_t x, uint8_t y, int8_t amount, float height);
  // hundreds x 100 bump groups at random texels; three picks per group.
  void scatterBumps(int hundreds, int8_t amount, float height, RandomGenerator& random);

  // The wall or cap design for the building's style.
  void paintDesign(const SurfaceDesign& design, RandomGenerator& random);
  // Normal plane from the height plane, encoded as n * 0.5 + 0.5.
  void deriveNormals();
  // Reverses the row order of the colour plane only.
  void flipColourPlane();

  // Frees the planes. Once uploaded, a surface is only ever bound, so a
  // program that reads its planes no more (the demo) gives their memory
  // back. The planes must not be asked for after this.
  void releasePlanes();
  bool hasPlanes() const { return planes != nullptr; }

  // The planes, as whole arrays (sizeof and range-for see all 4,096
  // texels); only while hasPlanes().
  ColourPlane& colourPlane() { return planes->colour; }
  const ColourPlane& colourPlane() const { return planes->colour; }
  NormalPlane& normalPlane() { return planes->normal; }
  const NormalPlane& normalPlane() const { return planes->normal; }
  HeightPlane& heightPlane() { return planes->height; }
  const HeightPlane& heightPlane() const { return planes->height; }

 private:
  std::unique_ptr<SurfacePlanes> planes;
};

// What the constructor does: paint, derive normals, flip.
void paintSurface(SurfaceTexture& texture, const SurfaceDesign& design, RandomGenerator& random);

// The design painted on any canvas: SurfaceTexture paints it, PickOnlyCanvas
// (texture/pick_only_canvas.h) only makes its picks. One body for both, so
// the order of the picks has one source.
template <typename Canvas>
void paintDesignOn(Canvas& canvas, const SurfaceDesign& design, RandomGenerator& random);
template <typename Canvas>
void scatterBumpsOn(Canvas& canvas, int hundreds, int8_t amount, float height,
                    RandomGenerator& random);
