#pragma once
// The windowing layer as the program sees it: the one seam between its
// logic and the platform. A backend (sdl_window.cpp, over SDL2) implements
// Window and is created through createWindow; no platform type appears
// outside the backend's own file. Every function is pure, so that a
// backend (the template too) that falls behind the seam does not build;
// tests start from the neutral window in tests/support.
#include <cstdint>
#include <memory>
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
  // The pointer moved over the window while a button was held (bare motion
  // only where the request asks for it, as it takes a pass of the loop):
  // moveX and moveY, buttons the ones held. Motions queued one behind the
  // other arrive as one, their moves summed.
  PointerMotion,
  ButtonDown,  // buttons holds the one button pressed
  ButtonUp,    // buttons holds the one button released
  Wheel,       // wheelNotches holds the notches turned
  Other,
};

// Bits of Event::buttons.
enum PointerButton : uint32_t {
  LeftButton = 1u << 0,
  MiddleButton = 1u << 1,
  RightButton = 1u << 2,
};

struct Event {
  EventKind kind = EventKind::Other;
  uint32_t keyCode = 0;
  // PointerButton bits: those held (PointerMotion), the one that changed
  // (ButtonDown, ButtonUp).
  uint32_t buttons = 0;
  // PointerMotion: how far the pointer moved, in the window's pixels, right
  // and down positive.
  int32_t moveX = 0;
  int32_t moveY = 0;
  // Wheel: whole notches, away from the user (up) positive.
  int32_t wheelNotches = 0;
};

struct DrawableSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The GL drawable asked for: double-buffered RGBA with 8 bits a channel,
// depth, no stencil and no accumulation buffer. The layer takes the closest
// format it can get.
struct PixelFormatRequest {
  int32_t depthBits = 32;
};

enum class WindowMode : uint8_t {
  // On the desktop's display (X11 or Wayland); never falls back to an
  // invisible one.
  RealWindow,
  // No display server at all: for tests and tools.
  Offscreen,
};

// Told, never to return, that the display server can no longer be used: the
// connection lost or broken, or a request refused; `what` is one line
// saying which. Called from a crash handler too (a crash the connection's
// loss brought about): async-signal-safe.
using DisplayFailureHandler = void (*)(const char* what);

struct WindowRequest {
  const char* title = "";
  // Outer size where the platform reports its frame, else the client size.
  int32_t width = 0;
  int32_t height = 0;
  WindowMode mode = WindowMode::RealWindow;
  PixelFormatRequest pixelFormat;
  // Fill the desktop instead: the drawable takes the desktop's size.
  bool fullscreen = false;
  // SIGINT, SIGTERM, SIGHUP and every other signal whose default action
  // ends the process (each unless ignored from the start) are taken by the
  // layer and reported by Window::stopRequested() (platform/close_signals.h).
  // Off for a program that stops on them itself: the layer then leaves them
  // alone.
  bool stopSignalsClose = true;
  // None: the platform's own reaction (Xlib prints its lines and exits).
  DisplayFailureHandler displayFailure = nullptr;
  // Report motion with no button held too, as PointerMotion with no
  // buttons: for a program that shows a hidden pointer again when it moves.
  bool reportBareMotion = false;
};

class Window {
 public:
  virtual ~Window() = default;

  // Presents the back buffer of the window's double-buffered drawable.
  // Does nothing once the window is destroyed.
  virtual void swapBuffers() = 0;

  // Maps the window, which is created hidden. Where a window manager frames
  // it, waits a moment for the frame's size and fits frame and client
  // together into the requested size.
  virtual void show() = 0;
  // Non-blocking: true when an event is waiting.
  virtual bool hasEvent() = 0;
  // Takes exactly one event, waiting for one if none is there yet. Events
  // the platform's queue had no room for are not lost for good: where they
  // were, come a KeyUp for each key they left released and a Close if they
  // held one.
  virtual Event takeEvent() = 0;
  // Queues Quit behind the events already waiting.
  virtual void postQuit() = 0;
  // True once a stop signal (WindowRequest::stopSignalsClose) has come. Not
  // an event: the shell looks at it every pass, ahead of the queued input;
  // the input that came before the signal is still queued then, ahead of
  // anything the stop brings about.
  virtual bool stopRequested() = 0;
  // Removes the window from the screen; the GL context and its drawable stay
  // valid until release(), so nothing ever draws into a vanished surface.
  virtual void destroy() = 0;
  // What the platform does with an event the shell does not handle.
  virtual int32_t defaultHandling(const Event& event) = 0;
  // Hides the pointer over the window until the next key or button pressed,
  // wheel notch or move of the pointer, which show it again (no event
  // needed: the backend sees them itself).
  virtual void hidePointerUntilInput() = 0;

  // Creates the GL context on the window's drawable and makes it current.
  // Returns an empty text, or one line saying why there is no context.
  virtual std::string createGlContext() = 0;
  // A GL entry point by name; needs the context to be current.
  virtual void* procAddress(const char* name) = 0;
  // The client area in pixels (the drawable's, right on high-density screens).
  virtual DrawableSize drawableSize() = 0;
  // Deletes the GL context, then the window and its drawable.
  virtual void release() = 0;
};

// Creates the window hidden, with a drawable of the closest format to the
// request, from the first backend that can. Returns null and sets `failure`
// to one line (no display, no matching format, ...) when none can.
std::unique_ptr<Window> createWindow(const WindowRequest& request, std::string& failure);

}  // namespace platform
