#pragma once
// The windowing layer as the shell sees it: the one seam between the
// program's logic and the platform. Implemented over SDL2 (a real window, or
// offscreen with no display server) and, in the tests, by a scripted source.
#include <cstdint>
#include <string>

namespace platform {

// What the shell is told about; everything it never uses arrives as Other.
enum class EventKind : uint8_t {
  KeyDown,  // keyCode holds the Win32 virtual-key code
  KeyUp,    // keyCode holds the Win32 virtual-key code
  Size,     // the client area changed; ask drawableSize() for it
  Close,    // the user (or a signal) asks the window to close
  Destroy,  // the window has just been destroyed
  Quit,     // posted by postQuit(): the last event of the run
  Other,
};

struct Event {
  EventKind kind = EventKind::Other;
  uint32_t keyCode = 0;
};

struct DrawableSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The GL drawable asked for: double-buffered RGBA, depth, no stencil and no
// accumulation buffer. The layer takes the closest format it can get.
struct PixelFormatRequest {
  int32_t colourBits = 32;
  int32_t depthBits = 32;
};

class Window {
 public:
  virtual ~Window() = default;

  // Presents the back buffer of the window's double-buffered drawable.
  // Does nothing once the window is destroyed.
  virtual void swapBuffers() = 0;

  // The operations below have neutral defaults so that a window which is
  // only ever presented (a recorder a test hands to the City in place of the
  // real one) needs to implement swapBuffers alone.

  // Maps the window, which is created hidden.
  virtual void show() {}
  // Non-blocking: true when an event is waiting.
  virtual bool hasEvent() { return false; }
  // Takes exactly one event, waiting for one if none is there yet.
  virtual Event takeEvent() { return {}; }
  // Queues Quit behind the events already waiting.
  virtual void postQuit() {}
  // Removes the window from the screen; the GL context and its drawable stay
  // valid until release(), so nothing ever draws into a vanished surface.
  virtual void destroy() {}
  // What the platform does with an event the shell does not handle.
  virtual int32_t defaultHandling(const Event&) { return 0; }

  // Creates the GL context on the window's drawable and makes it current.
  // Returns an empty text, or one line saying why there is no context.
  virtual std::string createGlContext() { return "this window has no GL drawable"; }
  // A GL entry point by name; needs the context to be current.
  virtual void* procAddress(const char*) { return nullptr; }
  // The client area in pixels (the drawable's, right on high-density screens).
  virtual DrawableSize drawableSize() { return {}; }
  // Deletes the GL context, then the window and its drawable.
  virtual void release() {}
};

}  // namespace platform
