// The painting primitives: memory only, no GL.
#include "texture/pick_only_canvas.h"
#include "texture/surface_texture.h"

namespace {

constexpr unsigned Size = TextureSize;

inline unsigned texelIndex(unsigned x, unsigned y) { return y * Size + x; }

inline bool inside(unsigned coordinate) { return coordinate < Size; }

// Neighbours wrap around the edges: after 63 comes 0, before 0 comes 63.
inline unsigned nextWrapped(unsigned coordinate) { return (coordinate + 1) % Size; }
// Size is added before 1 is taken away so the sum never drops below zero: 0 gives 63 % 64 = 63,
// and 5 gives 68 % 64 = 4.
inline unsigned previousWrapped(unsigned coordinate) { return (coordinate + Size - 1) % Size; }

// The sum is made in double and rounded to float once, on storing. Because each addition rounds,
// reordering the additions to one texel can change its last bits.
inline void addHeight(float& stored, double height) {
  stored = static_cast<float>(stored + height);
}

// A scatter group's amount is a signed byte; saturate rather than wrap, so a
// strong brightening never turns into a darkening.
int8_t saturatedAmount(int amount) {
  // With amount 125 and d = 7 the sum 132 becomes 127; a plain cast would give -124.
  if (amount > INT8_MAX) return INT8_MAX;
  if (amount < INT8_MIN) return INT8_MIN;
  return static_cast<int8_t>(amount);
}

constexpr int ScatterGroupsPerHundred = 100;
constexpr int ScatterSpread = 16;  // d lies in -8..7
constexpr int ScatterOffset = 8;
constexpr double ScatterHeightDivisor = 8.0;

}  // namespace

// The parentheses value-initialise the planes, which is what makes a blank record all zero.
SurfaceTexture::SurfaceTexture() : planes(new SurfacePlanes()) {}

SurfaceTexture::SurfaceTexture(const SurfaceTexture& other)
    : planes(new SurfacePlanes(*other.planes)) {}

// Copies into the allocation this record already owns instead of making a new one, so references
// to its planes stay valid.
SurfaceTexture& SurfaceTexture::operator=(const SurfaceTexture& other) {
  *planes = *other.planes;
  return *this;
}

void SurfaceTexture::releasePlanes() { planes.reset(); }

// Heights go back to zero along with the colour, so earlier relief is lost; the normal plane keeps
// its old values until deriveNormals runs.
void SurfaceTexture::fill(PackedColour colour) {
  for (int i = 0; i < TexelCount; ++i) {
    planes->colour[i] = colour;
    planes->height[i] = 0.0f;
  }
}

// Replaces the height, where bump and raise add to it, so painting over a bumped texel wipes its
// relief.
void SurfaceTexture::setTexel(uint8_t x, uint8_t y, PackedColour colour, float height) {
  if (!inside(x) || !inside(y)) return;
  planes->colour[texelIndex(x, y)] = colour;
  planes->height[texelIndex(x, y)] = height;
}

namespace {

// The scatter's inner loop: a bump group is five bumps and 25 height
// additions, over two million groups for a city, so nothing below is a call
// and every wrapped neighbour is worked out once per group. Each addition is
// still rounded to float where it falls, in the order the public primitives
// make them. Columns are x, rows are offsets y * Size.
struct Around {
  unsigned column, right, left;
  // Already multiplied by Size, so an index is one sum: for texel (0, 63) row is 4032, below 0 and
  // above 3968.
  unsigned row, below, above;
};

[[gnu::always_inline]] inline void raiseAround(float* heights, const Around& at, double height,
                                               double half) {
  addHeight(heights[at.row + at.column], height);
  addHeight(heights[at.row + at.right], half);
  addHeight(heights[at.row + at.left], half);
  addHeight(heights[at.below + at.column], half);
  addHeight(heights[at.above + at.column], half);
}

[[gnu::always_inline]] inline void bumpAround(SurfacePlanes& planes, const Around& at,
                                              const ColourShift& shift, double height,
                                              double half) {
  PackedColour& texel = planes.colour[at.row + at.column];
  texel = shift.applyTo(texel);
  raiseAround(planes.height, at, height, half);
}

Around around(unsigned x, unsigned y) {
  return {x, nextWrapped(x), previousWrapped(x),
          y * Size, nextWrapped(y) * Size, previousWrapped(y) * Size};
}

double halfOf(float height) { return static_cast<float>(height / 2.0); }

}  // namespace

void SurfaceTexture::bump(uint8_t x, uint8_t y, int8_t amount, float height) {
  if (!inside(x) || !inside(y)) return;
  bumpAround(*planes, around(x, y), ColourShift(amount), height, halfOf(height));
}

void SurfaceTexture::raise(uint8_t x, uint8_t y, float height) {
  if (!inside(x) || !inside(y)) return;
  raiseAround(planes->height, around(x, y), height, halfOf(height));
}

void SurfaceTexture::paintRow(uint8_t y, uint8_t x0, uint8_t x1, PackedColour colour,
                              float height) {
  if (!inside(y) || !inside(x0) || !inside(x1)) return;
  for (int x = x0; x <= x1; ++x) setTexel(x, y, colour, height);
}

void SurfaceTexture::paintColumn(uint8_t x, uint8_t y0, uint8_t y1, PackedColour colour,
                                 float height) {
  if (!inside(x) || !inside(y0) || !inside(y1)) return;
  for (int y = y0; y <= y1; ++y) setTexel(x, y, colour, height);
}

void SurfaceTexture::paintFramedRect(uint8_t x0, uint8_t y0, uint8_t x1, uint8_t y1,
                                     PackedColour frameColour, PackedColour innerColour,
                                     float height) {
  // x1 and y1 are exclusive yet must pass the same check, so the largest accepted value, 63,
  // paints up to 62.
  if (!inside(x0) || !inside(y0) || !inside(x1) || !inside(y1)) return;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) setTexel(x, y, frameColour, height);
  // Paints over the frame's middle, so it must come second. With x0 = 2 and x1 = 6 the frame
  // covers columns 2 to 5 and the inside 3 to 4; a width of two or less leaves only frame.
  for (int y = y0 + 1; y < y1 - 1; ++y)
    for (int x = x0 + 1; x < x1 - 1; ++x) setTexel(x, y, innerColour, height);
}

void SurfaceTexture::bumpGroup(uint8_t x, uint8_t y, int8_t amount, float height) {
  if (!inside(x) || !inside(y)) return;
  // The ring is bumped one texel after another: the heights are rounded
  // after every addition, exactly as they fall.
  const ColourShift centreShift(amount);
  // Integer division drops the fraction toward zero: 5 gives 2, -5 gives -2, and an amount of 1 or
  // -1 leaves the ring's shift at 0.
  const ColourShift ringShift(static_cast<int8_t>(amount / 2));
  const float ringHeight = static_cast<float>(height / 2.0);
  const double ringHalf = halfOf(ringHeight);
  const Around centre = around(x, y);
  const Around right = {centre.right, nextWrapped(centre.right), x,
                        centre.row, centre.below, centre.above};
  const Around left = {centre.left, x, previousWrapped(centre.left),
                       centre.row, centre.below, centre.above};
  const Around below = {x, centre.right, centre.left,
                        centre.below, nextWrapped(nextWrapped(y)) * Size, centre.row};
  const Around above = {x, centre.right, centre.left,
                        centre.above, centre.row, previousWrapped(previousWrapped(y)) * Size};
  SurfacePlanes& p = *planes;
  // The bumps overlap: a height of 4 on level ground leaves 8 at the centre (4 + 4 x 1), 4 at each
  // direct neighbour (2 + 2), 2 at the diagonals and 1 two steps out.
  bumpAround(p, centre, centreShift, height, ringHeight);
  bumpAround(p, right, ringShift, ringHeight, ringHalf);
  bumpAround(p, left, ringShift, ringHeight, ringHalf);
  bumpAround(p, below, ringShift, ringHeight, ringHalf);
  bumpAround(p, above, ringShift, ringHeight, ringHalf);
}

template <typename Canvas>
void scatterBumpsOn(Canvas& canvas, int hundreds, int8_t amount, float height,
                    RandomGenerator& random) {
  const int groups = hundreds * ScatterGroupsPerHundred;
  for (int group = 0; group < groups; ++group) {
    // One d drives both height and colour, so higher bumps are also shifted further up. The three
    // picks stand in separate statements because the evaluation order of call arguments is
    // unspecified, and a replayed recipe needs the same order.
    const int d = random.next() % ScatterSpread - ScatterOffset;
    const float h = static_cast<float>(height + d / ScatterHeightDivisor);
    const int8_t a = saturatedAmount(amount + d);
    const int x = random.next() % TextureSize;
    const int y = random.next() % TextureSize;
    canvas.bumpGroup(x, y, a, h);
  }
}

// The template's body is only in this file, so other files link against these instantiations;
// another canvas type needs its own line here.
template void scatterBumpsOn(SurfaceTexture&, int, int8_t, float, RandomGenerator&);
template void scatterBumpsOn(PickOnlyCanvas&, int, int8_t, float, RandomGenerator&);

void SurfaceTexture::scatterBumps(int hundreds, int8_t amount, float height,
                                  RandomGenerator& random) {
  scatterBumpsOn(*this, hundreds, amount, height, random);
}
