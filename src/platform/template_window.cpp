// A backend to copy: every function a backend provides, as a stub that says
// what the real one must do. To add a backend (a platform SDL does not
// reach, or a library other than SDL), copy this file under a name of its
// own, rename Template to the platform, fill in each function, and add its
// create function to the list in window_factory.cpp. The stubs compile as
// they are (a test builds this file), so the copy starts from code that
// builds against today's Window.
#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {
namespace {

class TemplateWindow final : public Window {
 public:
  TemplateWindow() = default;
  // Releases whatever release() has not.
  ~TemplateWindow() override { release(); }
  TemplateWindow(const TemplateWindow&) = delete;
  TemplateWindow& operator=(const TemplateWindow&) = delete;

  // Presents the back buffer; once destroy() has run, does nothing.
  void swapBuffers() override {}

  // Maps the window (created hidden). Where a window manager frames it, take
  // the frame out, so that frame and client together have the requested
  // outer size; a fullscreen window covers the whole screen, with or without
  // a window manager.
  void show() override {}

  // True when an event waits; never blocks.
  bool hasEvent() override { return false; }

  // Takes exactly one event, waiting for one if none is there. Keys arrive
  // as Win32 virtual-key codes (see sdl_keys.cpp for the table); a key
  // pressed with Alt arrives as Other. The pointer: ButtonDown and ButtonUp
  // with the one button in `buttons`; PointerMotion while a button is held
  // (always, where request.reportBareMotion asks for it), with the buttons
  // held and the move in the drawable's pixels (right and down positive),
  // the motions already queued behind it summed into it; Wheel with whole
  // notches, up positive. If the platform's queue can drop events, make up
  // a KeyUp for each key the dropped ones left released and a Close if they
  // held one (see sdl_lost_events.h).
  Event takeEvent() override { return {}; }

  // Queues Quit behind the events already waiting; if the queue is full,
  // tries again on the next hasEvent().
  void postQuit() override {}

  // True once a close signal has come (see close_signals.h); asked every
  // pass ahead of the queue.
  bool stopRequested() override { return false; }

  // Hides the window; the GL context and its drawable stay valid until
  // release().
  void destroy() override {}

  // Whatever the platform does with an event the shell leaves alone.
  int32_t defaultHandling(const Event&) override { return 0; }

  // Hides the pointer; the next key or button pressed, wheel notch or
  // pointer move shows it again.
  void hidePointerUntilInput() override {}

  // Creates the GL context on the drawable and makes it current. Returns
  // "" or one line saying why there is none.
  std::string createGlContext() override { return "the template backend has no GL"; }

  // A GL entry point by name, with the context current.
  void* procAddress(const char*) override { return nullptr; }

  // The drawable's size in pixels, which the viewport, the screenshot and
  // its printed command all follow.
  DrawableSize drawableSize() override { return {}; }

  // Deletes the GL context, then the window and its drawable; safe twice.
  void release() override {}
};

}  // namespace

// Creates the window hidden, with the closest pixel format to the request.
// Where the platform is not there (no display, no seat, a driver that shows
// nothing), returns null with `failure` set to one line, and the next
// backend is tried; never crashes and never exits. Takes the close signals
// when request.stopSignalsClose is set, and from the first call to the
// display server on tells request.displayFailure of a lost connection.
std::unique_ptr<Window> createTemplateWindow(const WindowRequest& request,
                                             std::string& failure) {
  (void)request;
  failure = "the template backend makes no window";
  return nullptr;
}

// Only for this file's test: the stubs, whatever createTemplateWindow says.
std::unique_ptr<Window> makeTemplateStubs() { return std::make_unique<TemplateWindow>(); }

}  // namespace platform
