#pragma once
// The pieces the wall and cap designs are painted from, each taking its
// already picked choices, so a piece can be painted with chosen margins.
#include "texture/surface_texture.h"

namespace design {

constexpr float BumpHeight = 0.1f;
constexpr float StripeHeight = 0.2f;
constexpr float RecessedHeight = -1.0f;
constexpr float RaisedHeight = 1.0f;

// The colours every design derives from the base colour and its shade.
struct Shades {
  PackedColour stripe;  // base moved by shade
  PackedColour light;   // base brightened by |shade|
  PackedColour dark;    // base darkened by 2 |shade|
  PackedColour frame;   // base darkened by |shade|
};
Shades shadesOf(PackedColour baseColour, int shade);

// Each piece paints on a SurfaceTexture or, in the pick-only pass, on a
// PickOnlyCanvas (texture/pick_only_canvas.h).

// Stripes every step columns from column 0; a Cap adds the matching rows.
template <typename Canvas>
void paintStripes(Canvas& texture, SurfaceKind kind, int step, PackedColour colour);
// Style 1: one large recessed window with a black interior.
template <typename Canvas>
void paintWindow(Canvas& texture, int marginX, int marginY, PackedColour frameColour);
// Style 2: the recessed window block and the raised panel below it.
template <typename Canvas>
void paintWindowBlock(Canvas& texture, int margin, int panelHeight, PackedColour glassColour,
                      PackedColour panelColour);
// Style 2: one mullion at the centre, or two splitting the block in thirds.
template <typename Canvas>
void paintMullions(Canvas& texture, int margin, int panelHeight, bool single);
// Style 2: one row across the window block at its middle.
template <typename Canvas>
void paintTransom(Canvas& texture, int margin, int panelHeight);
// Style 3: the two raised panels, one in each half.
template <typename Canvas>
void paintPanels(Canvas& texture, int marginX, int marginY, PackedColour frameColour,
                 PackedColour innerColour);

}  // namespace design
