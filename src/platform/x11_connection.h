#pragma once
// The X connection's failures, taken over from Xlib, which would print
// several lines and end the process with the code of a normal close.
#include "platform/window.h"

namespace platform {

// From now on, to be called before the display is opened: a lost or broken
// X connection and a request the X server refuses are told to `failure`,
// in one line. So is a crash that the connection's loss brought about
// (the GL driver reads replies that never came, at any moment of the
// start-up): with the connection still there, a crash stays a crash.
// A request refused because the window it names is gone is no failure
// where it only asked about the window (a window manager's frame that went
// meanwhile), nor, for any request, from noteWindowEnding on.
void reportX11Failures(DisplayFailureHandler failure);

// The window is being closed.
void noteWindowEnding();

}  // namespace platform
