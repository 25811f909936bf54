#pragma once
// Which two triangles the GL makes of a building's quads. Mesa's draw module
// (llvmpipe, no guard band) cuts a quad into (0, 1, 2) and (0, 2, 3) when no
// vertex of its draw lies outside the clip volume, and into (0, 1, 3) and
// (1, 2, 3) when the draw goes through the clipper. The immediate renderer
// makes one draw per quad batch (a building's caps, its sides), so a batch's
// split follows from its own vertices; a renderer that draws many batches at
// once must cut each as its own draw would have been cut. The batches of a
// building have the same eight corners, so one answer serves both. Memory
// only: the matrices come from the caller.
#include <cstddef>
#include <cstdint>

#include "building/building.h"

enum class QuadSplit : uint8_t {
  // Every corner outside one and the same plane: the clipper drops every
  // triangle whole, so nothing of it is drawn however it is split.
  Hidden,
  // No corner outside: (0, 1, 2), (0, 2, 3).
  Unclipped,
  // A corner outside: (0, 1, 3), (1, 2, 3).
  Clipped,
  // A corner so close to a clip plane that the GL's float arithmetic may
  // put it either side: only a draw of its own tells.
  Undecided,
};

// The projection times the modelview, in double, from the matrices as the
// GL holds them (column by column).
struct ClipTransform {
  double m[16] = {};
};
ClipTransform clipTransform(const float (&projection)[16], const float (&modelview)[16]);

// How the GL splits the quads of a draw whose vertices are `corners`.
QuadSplit quadSplit(const ClipTransform& transform, const Float3* corners, size_t count);
// The same for a building's caps or sides (its eight corners).
QuadSplit quadSplit(const ClipTransform& transform, const Building& building);

// The six indices of quad (v, v + 1, v + 2, v + 3) as `split` cuts it.
void appendQuadTriangles(QuadSplit split, uint32_t v, uint32_t* out);
