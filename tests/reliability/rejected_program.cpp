// Stands in for the demo's fragment program in a test build of the demo: a
// text the GL must reject (R1 is never declared), so the start-up's check of
// the program can be seen failing in the real binary. Linked ahead of the
// app library, it takes the place of the real text there.
#include "render/fragment_program.h"

const char bumpProgramText[] =
    "!!ARBfp1.0\r\n"
    "TEMP R0;\r\n"
    "MOV result.color, R1;\r\n"
    "END\r\n";
const size_t bumpProgramLength = sizeof bumpProgramText - 1;
