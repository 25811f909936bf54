#pragma once
// The bump program of fragment_program.h in GLSL, for the retained
// renderer: the same instructions in the same order on the same inputs,
// every temporary `precise` so that the compiler fuses and reorders nothing
// (without it a few pixels a frame come out one level apart). The textures
// are layers of two texture arrays; the vertex stage stays the
// fixed-function one, the texture matrix of unit 1 included.
//
// The layer is the uniform firstLayer (its group of buildings' first) plus
// what three small whole numbers at every vertex say: the building in its
// group, in base 4, in texture coordinate set 3's s (units) and t (fours),
// and 0 for the caps or 1 for the sides in set 0's r. The GL interpolates
// them, perspective-correct and not exactly: far from the framebuffer's
// origin a layer number above a thousand was found off by half at an edge,
// while numbers up to 3 came out within 0.002 of themselves.
extern const char retainedProgramText[];
// Buildings a group's layers hold, so that each digit stays below 4.
constexpr int BuildingsPerLayerGroup = 16;
