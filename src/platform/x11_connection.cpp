#include "platform/x11_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

LostDisplayHandler lostDisplayHandler = nullptr;

// Xlib calls this when the connection breaks and ends the process if it
// returns, so it hands over to the program's handler, which does not.
int handleLostConnection(Display* display) {
  char what[256];
  const char* name = display ? DisplayString(display) : nullptr;
  std::snprintf(what, sizeof what, "the X connection to %s was lost",
                name && *name ? name : "the display");
  if (lostDisplayHandler) lostDisplayHandler(what);
  _exit(EXIT_FAILURE);
}

}  // namespace

void reportLostX11Connection(LostDisplayHandler lostDisplay) {
  lostDisplayHandler = lostDisplay;
  XSetIOErrorHandler(handleLostConnection);
}

}  // namespace platform
