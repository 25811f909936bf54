// The wall and cap designs: memory only, no GL. Every pick sits in a
// statement of its own, in the order the designs depend on.
#include "texture/designs.h"

#include "texture/pick_only_canvas.h"

namespace design {

namespace {

const PackedColour White = packColour(255, 255, 255, 255);
const PackedColour Black = packColour(0, 0, 0, 255);
constexpr int HalfWidth = TextureSize / 2;
constexpr int Last = TextureSize - 1;

// Loses nothing for the shades picked in this file: they lie in -32 to 31, so the furthest value
// passed, -2 * 32, is -64 and fits.
int8_t amountOf(int value) { return static_cast<int8_t>(value); }

}  // namespace

// The sign of shade reaches the stripe alone; the other three use its size. A shade of -10 gives
// stripe -10, light +10, dark -20 and frame -10, and adjustColour clamps each channel at 0 and
// 255.
Shades shadesOf(PackedColour baseColour, int shade) {
  const int magnitude = shade < 0 ? -shade : shade;
  return Shades{adjustColour(baseColour, amountOf(shade), AllChannels),
                adjustColour(baseColour, amountOf(magnitude), AllChannels),
                adjustColour(baseColour, amountOf(-2 * magnitude), AllChannels),
                adjustColour(baseColour, amountOf(-magnitude), AllChannels)};
}

// step must be above 0, or the loop would not advance; paintDesignOn passes 2 to 5. A Cap gets
// column i and row i in the same turn, which makes a grid.
template <typename Canvas>
void paintStripes(Canvas& texture, SurfaceKind kind, int step, PackedColour colour) {
  for (int i = 0; i < TextureSize; i += step) {
    texture.paintColumn(i, 0, Last, colour, StripeHeight);
    if (kind == SurfaceKind::Cap) texture.paintRow(i, 0, Last, colour, StripeHeight);
  }
}

template <typename Canvas>
void paintWindow(Canvas& texture, int marginX, int marginY, PackedColour frameColour) {
  texture.paintFramedRect(marginX, marginY, TextureSize - marginX, TextureSize - marginY,
                          frameColour, Black, RecessedHeight);
}

template <typename Canvas>
void paintWindowBlock(Canvas& texture, int margin, int panelHeight,
                      PackedColour glassColour, PackedColour panelColour) {
  // The glass is set in by inset at the left and right, the panel just by margin, so the panel is
  // wider by panelHeight on each side. With margin 4 and panelHeight 6, inset is 10: the glass
  // goes down to TextureSize - 10, where the panel begins, and the panel ends at TextureSize - 4.
  const int inset = margin + panelHeight;
  texture.paintFramedRect(inset, margin, TextureSize - inset, TextureSize - inset, White,
                          glassColour, RecessedHeight);
  texture.paintFramedRect(margin, TextureSize - inset, TextureSize - margin, TextureSize - margin,
                          White, panelColour, RaisedHeight);
}

template <typename Canvas>
void paintMullions(Canvas& texture, int margin, int panelHeight, bool single) {
  const int inset = margin + panelHeight;
  // The mullions run one row past the block, onto the panel's top frame row.
  const int bottom = TextureSize - inset;
  if (single) {
    texture.paintColumn(HalfWidth, margin, bottom, White, RaisedHeight);
    return;
  }
  // Whole-number division leaves the remainder to the last pane. Were TextureSize 64 and inset 10,
  // the width of 44 would give a third of 14, mullions at columns 24 and 38, and 16 left up to 54.
  const int third = (TextureSize - 2 * inset) / 3;
  texture.paintColumn(inset + third, margin, bottom, White, RaisedHeight);
  texture.paintColumn(inset + 2 * third, margin, bottom, White, RaisedHeight);
}

template <typename Canvas>
void paintTransom(Canvas& texture, int margin, int panelHeight) {
  const int inset = margin + panelHeight;
  // The bracket is the height of the glass, from margin down to TextureSize - inset; half of it is
  // added to margin because the block starts there, not at row 0.
  const int row = margin + (TextureSize - 2 * margin - panelHeight) / 2;
  texture.paintRow(row, inset, Last - inset, White, RaisedHeight);
}

// Each panel keeps marginX from both edges of its own half, so the gap between the two is twice
// the outer margin: a marginX of 5 leaves 10 around the centre.
template <typename Canvas>
void paintPanels(Canvas& texture, int marginX, int marginY, PackedColour frameColour,
                 PackedColour innerColour) {
  texture.paintFramedRect(marginX, marginY, HalfWidth - marginX, TextureSize - marginY,
                          frameColour, innerColour, RaisedHeight);
  texture.paintFramedRect(HalfWidth + marginX, marginY, TextureSize - marginX,
                          TextureSize - marginY, frameColour, innerColour, RaisedHeight);
}

namespace {

template <typename Canvas>
void paintScatter(Canvas& texture, RandomGenerator& random) {
  // The amount runs from -32 to 31, so a scatter may darken or brighten. It is picked before the
  // count, and swapping the two would change the design a seed gives.
  const int amount = random.next() % 64 - 32;
  const int count = random.next() % 50;
  scatterBumpsOn(texture, count, amountOf(amount), BumpHeight, random);
}

template <typename Canvas>
void paintWindowSide(Canvas& texture, const Shades& shades, RandomGenerator& random) {
  const int marginX = random.next() % 7 + 10;
  const int marginY = random.next() % 7 + 10;
  paintWindow(texture, marginX, marginY, shades.frame);
}

template <typename Canvas>
void paintWindowBlockSide(Canvas& texture, RandomGenerator& random) {
  // margin is 4 to 11 and panelHeight 4 to 7, so the inset derived from them stays within 8 to 18.
  const int margin = random.next() % 8 + 4;
  const int panelHeight = random.next() % 4 + 4;
  // The colours are picked into variables, not inside the call below: C++ leaves the order in
  // which arguments are evaluated open, and the Blue colour takes 4 picks where the Grey one takes
  // 7.
  const PackedColour glassColour = randomPaletteColour(PaletteKind::Blue, random);
  const PackedColour panelColour = randomPaletteColour(PaletteKind::Grey, random);
  paintWindowBlock(texture, margin, panelHeight, glassColour, panelColour);
  // Both tosses are picked whatever they turn out to be.
  const bool singleMullion = random.next() % 2 == 1;
  paintMullions(texture, margin, panelHeight, singleMullion);
  const bool transom = random.next() % 2 == 1;
  if (transom) paintTransom(texture, margin, panelHeight);
}

template <typename Canvas>
void paintPanelSide(Canvas& texture, const Shades& shades, RandomGenerator& random) {
  const int marginX = random.next() % 4 + 2;
  const int marginY = random.next() % 4 + 2;
  paintPanels(texture, marginX, marginY, shades.light, shades.dark);
}

}  // namespace

}  // namespace design

// No branch here depends on the canvas type, so a pick-only pass takes the same path as real
// painting. A style other than 1, 2 or 3 leaves the plain base colour.
template <typename Canvas>
void paintDesignOn(Canvas& canvas, const SurfaceDesign& surface, RandomGenerator& random) {
  const SurfaceKind kind = surface.kind;
  const int style = surface.style;
  const PackedColour baseColour = surface.baseColour;
  // Picked for every kind and style, used or not.
  const int shade = random.next() % 64 - 32;
  const design::Shades shades = design::shadesOf(baseColour, shade);
  canvas.fill(baseColour);
  // Comes before the side pieces, so that windows and panels are painted over the scatter and not
  // speckled by it.
  if (style == 1 || style == 2) design::paintScatter(canvas, random);
  if (style == 3) {
    const int step = random.next() % 4 + 2;
    design::paintStripes(canvas, kind, step, shades.stripe);
  }
  // A Cap ends here and so uses fewer picks than a Side of the same style: for style 3 it takes 2,
  // shade and step, where a Side takes 4 with the two margins.
  if (kind != SurfaceKind::Side) return;
  if (style == 1) design::paintWindowSide(canvas, shades, random);
  if (style == 2) design::paintWindowBlockSide(canvas, random);
  if (style == 3) design::paintPanelSide(canvas, shades, random);
}

// The template's body is in this source file, so other files can link just to the canvas types
// instantiated here; a new canvas needs a line of its own.
template void paintDesignOn(SurfaceTexture&, const SurfaceDesign&, RandomGenerator&);
template void paintDesignOn(PickOnlyCanvas&, const SurfaceDesign&, RandomGenerator&);

namespace design {

// The pieces as the tests and benchmarks paint them one at a time.
template void paintStripes(SurfaceTexture&, SurfaceKind, int, PackedColour);
template void paintWindow(SurfaceTexture&, int, int, PackedColour);
template void paintWindowBlock(SurfaceTexture&, int, int, PackedColour, PackedColour);
template void paintMullions(SurfaceTexture&, int, int, bool);
template void paintTransom(SurfaceTexture&, int, int);
template void paintPanels(SurfaceTexture&, int, int, PackedColour, PackedColour);

}  // namespace design

void SurfaceTexture::paintDesign(const SurfaceDesign& surface, RandomGenerator& random) {
  paintDesignOn(*this, surface, random);
}
