#pragma once
// The X connection's failures, taken over from Xlib, which would print and
// end the process with the code of a normal close.
#include "platform/window.h"

namespace platform {

// From now on, a lost X connection is told to `lostDisplay`.
void reportLostX11Connection(LostDisplayHandler lostDisplay);

}  // namespace platform
