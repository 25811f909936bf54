#pragma once
#include "picture/picture.h"

// The colour buffer of the current context's read buffer, from its lower
// left corner, width x height pixels. Leaves the pack alignment at 1.
Picture readPicture(int width, int height);
// The frame just drawn, over the viewport it was drawn in; the pixel store
// state is left as it was.
Picture readDrawnFrame();
