#pragma once
// The bump-lighting fragment program that colours every fragment drawn.
//
// Inputs: the colour texture on unit 0 at texture coordinate set 0, the
// normal texture on unit 1 at set 1, the eye vector on set 2 and the light
// vector in the primary colour (the lit colour, since lighting stays on).
// Per fragment, with n = 1 - 2 x normal texel, L = 2 x primary - 1 and
// E = 2 x eye - 1: s = n.L + n.E, and the output is (1 - s) x colour texel
// with alpha 1, clamped to [0, 1] by the GL.
#include <cstddef>

// The program text, every line ended by CR LF, the last one included. Not
// zero-terminated as far as the GL is concerned: hand it bumpProgramLength.
extern const char bumpProgramText[];
// The text's length in bytes, every CR LF counted, no terminating zero.
extern const size_t bumpProgramLength;
