// The wall and cap designs: memory only, no GL. Every draw sits in a
// statement of its own, in the order the designs depend on.
#include "texture/designs.h"

namespace design {

namespace {

const PackedColour White = packColour(255, 255, 255, 255);
const PackedColour Black = packColour(0, 0, 0, 255);
constexpr int HalfWidth = TextureSize / 2;
constexpr int Last = TextureSize - 1;

int8_t amountOf(int value) { return static_cast<int8_t>(value); }

}  // namespace

Shades shadesOf(PackedColour baseColour, int shade) {
  const int magnitude = shade < 0 ? -shade : shade;
  return Shades{adjustColour(baseColour, amountOf(shade), AllChannels),
                adjustColour(baseColour, amountOf(magnitude), AllChannels),
                adjustColour(baseColour, amountOf(-2 * magnitude), AllChannels),
                adjustColour(baseColour, amountOf(-magnitude), AllChannels)};
}

void paintStripes(SurfaceTexture& texture, SurfaceKind kind, int step, PackedColour colour) {
  for (int i = 0; i < TextureSize; i += step) {
    texture.drawColumn(i, 0, Last, colour, StripeHeight);
    if (kind == SurfaceKind::Cap) texture.drawRow(i, 0, Last, colour, StripeHeight);
  }
}

void paintWindow(SurfaceTexture& texture, int marginX, int marginY, PackedColour frameColour) {
  texture.drawFramedRect(marginX, marginY, TextureSize - marginX, TextureSize - marginY,
                         frameColour, Black, RecessedHeight);
}

void paintWindowBlock(SurfaceTexture& texture, int margin, int panelHeight,
                      PackedColour glassColour, PackedColour panelColour) {
  const int inset = margin + panelHeight;
  texture.drawFramedRect(inset, margin, TextureSize - inset, TextureSize - inset, White,
                         glassColour, RecessedHeight);
  texture.drawFramedRect(margin, TextureSize - inset, TextureSize - margin, TextureSize - margin,
                         White, panelColour, RaisedHeight);
}

void paintMullions(SurfaceTexture& texture, int margin, int panelHeight, bool single) {
  const int inset = margin + panelHeight;
  // The mullions run one row past the block, onto the panel's top frame row.
  const int bottom = TextureSize - inset;
  if (single) {
    texture.drawColumn(HalfWidth, margin, bottom, White, RaisedHeight);
    return;
  }
  const int third = (TextureSize - 2 * inset) / 3;
  texture.drawColumn(inset + third, margin, bottom, White, RaisedHeight);
  texture.drawColumn(inset + 2 * third, margin, bottom, White, RaisedHeight);
}

void paintTransom(SurfaceTexture& texture, int margin, int panelHeight) {
  const int inset = margin + panelHeight;
  const int row = margin + (TextureSize - 2 * margin - panelHeight) / 2;
  texture.drawRow(row, inset, Last - inset, White, RaisedHeight);
}

void paintPanels(SurfaceTexture& texture, int marginX, int marginY, PackedColour frameColour,
                 PackedColour innerColour) {
  texture.drawFramedRect(marginX, marginY, HalfWidth - marginX, TextureSize - marginY,
                         frameColour, innerColour, RaisedHeight);
  texture.drawFramedRect(HalfWidth + marginX, marginY, TextureSize - marginX,
                         TextureSize - marginY, frameColour, innerColour, RaisedHeight);
}

namespace {

void paintScatter(SurfaceTexture& texture, RandomGenerator& random) {
  const int amount = random.next() % 64 - 32;
  const int count = random.next() % 50;
  texture.scatterBumps(count, amountOf(amount), BumpHeight, random);
}

void paintWindowSide(SurfaceTexture& texture, const Shades& shades, RandomGenerator& random) {
  const int marginX = random.next() % 7 + 10;
  const int marginY = random.next() % 7 + 10;
  paintWindow(texture, marginX, marginY, shades.frame);
}

void paintWindowBlockSide(SurfaceTexture& texture, RandomGenerator& random) {
  const int margin = random.next() % 8 + 4;
  const int panelHeight = random.next() % 4 + 4;
  const PackedColour glassColour = randomPaletteColour(PaletteKind::Blue, random);
  const PackedColour panelColour = randomPaletteColour(PaletteKind::Grey, random);
  paintWindowBlock(texture, margin, panelHeight, glassColour, panelColour);
  // Both tosses are drawn whatever they turn out to be.
  const bool singleMullion = random.next() % 2 == 1;
  paintMullions(texture, margin, panelHeight, singleMullion);
  const bool transom = random.next() % 2 == 1;
  if (transom) paintTransom(texture, margin, panelHeight);
}

void paintPanelSide(SurfaceTexture& texture, const Shades& shades, RandomGenerator& random) {
  const int marginX = random.next() % 4 + 2;
  const int marginY = random.next() % 4 + 2;
  paintPanels(texture, marginX, marginY, shades.light, shades.dark);
}

}  // namespace

}  // namespace design

void SurfaceTexture::paintDesign(SurfaceKind kind, int style, PackedColour baseColour,
                                 RandomGenerator& random) {
  // Drawn for every kind and style, used or not.
  const int shade = random.next() % 64 - 32;
  const design::Shades shades = design::shadesOf(baseColour, shade);
  fill(baseColour);
  if (style == 1 || style == 2) design::paintScatter(*this, random);
  if (style == 3) {
    const int step = random.next() % 4 + 2;
    design::paintStripes(*this, kind, step, shades.stripe);
  }
  if (kind != SurfaceKind::Side) return;
  if (style == 1) design::paintWindowSide(*this, shades, random);
  if (style == 2) design::paintWindowBlockSide(*this, random);
  if (style == 3) design::paintPanelSide(*this, shades, random);
}
