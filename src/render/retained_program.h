#pragma once
// The bump program of fragment_program.h in GLSL, for the retained
// renderer: the same instructions in the same order on the same inputs,
// every temporary `precise` so that the compiler fuses and reorders nothing
// (without it a few pixels a frame come out one level apart). The textures
// are layers of two texture arrays; the vertex stage stays the
// fixed-function one, the texture matrix of unit 1 included.
//
// The layer is the uniform firstLayer (its group of buildings' first) plus
// what five bits at every vertex say: the building in its group in texture
// coordinate set 3 (s the lowest bit, q the highest), and 0 for the caps or
// 1 for the sides in set 0's r. The GL interpolates every vertex value,
// perspective-correct and not exactly: it multiplies each by its vertex's
// 1 / w and works out a plane from the framebuffer's origin, so the
// rounding grows with the number and with the triangle's slope. Over the
// match test's views a layer number up to 2,047 came out up to 0.46 off
// (and at a few pixels past 0.5: the neighbouring layer's texel), a 3 up
// to 0.003 off, a 1 within 6e-8: times 1 every product is exact, and what
// is left is the rounding of (1 / w) times w.
extern const char retainedProgramText[];
// Buildings a group's layers hold: four bits tell one.
constexpr int BuildingsPerLayerGroup = 16;
