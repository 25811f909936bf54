#pragma once
// The bump program of fragment_program.h in GLSL, for the retained
// renderer: the same instructions in the same order on the same inputs,
// every temporary `precise` so that the compiler fuses and reorders nothing
// (without it a few pixels a frame come out one level apart). The textures
// are layers of two texture arrays, the layer in the third texture
// coordinate; the vertex stage stays the fixed-function one, the texture
// matrix of unit 1 included.
extern const char retainedProgramText[];
