// The windowing layer over SDL2: a real window on the desktop's display, or
// an offscreen drawable (SDL's offscreen driver, EGL and Mesa) that needs no
// display server at all. SDL's types, and Xlib's where SDL does not reach,
// stay inside platform/.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/close_signals.h"
#include "platform/frame_extents.h"
#include "platform/gl_driver_environment.h"
#include "platform/fullscreen.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_lost_events.h"
#include "platform/video_driver.h"
#include "platform/wayland_connection.h"
#include "platform/window.h"
#include "platform/x11_connection.h"

namespace platform {
namespace {

// Depth sizes tried in turn: the first is the request, the rest are what a
// GL without a 32-bit depth buffer offers instead.
constexpr int32_t FallbackDepthBits[] = {24, 16};
constexpr int32_t BitsPerColourChannel = 8;

// The event type that carries postQuit's message, registered once.
uint32_t quitEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

std::string startVideo(const WindowRequest& request) {
  const WindowMode mode = request.mode;
  // Before SDL loads the GL.
  prepareGlDriver();
  // SDL's own handlers would queue SIGINT and SIGTERM behind the input.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (request.stopSignalsClose) takeCloseSignals();
  if (mode == WindowMode::Offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    std::string failure = chooseRealDriver();
    if (!failure.empty()) return failure;
    if (request.displayFailure) reportX11Failures(request.displayFailure);
  }
  // The shell ends the run itself, through the close event; closing the
  // window must not add a second quit behind it.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    if (mode == WindowMode::RealWindow && display && *display)
      return std::string("cannot open the display ") + display + ": " + SDL_GetError();
    return std::string("cannot start the video layer: ") + SDL_GetError();
  }
  if (mode == WindowMode::RealWindow) {
    const std::string invisible = refuseInvisibleDriver(SDL_GetCurrentVideoDriver());
    if (!invisible.empty()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return invisible;
    }
  }
  numberOfferedEvents(request.reportBareMotion);
  quitEventType();
  return {};
}

void requestPixelFormat(int32_t depthBits) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, BitsPerColourChannel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, BitsPerColourChannel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, BitsPerColourChannel);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
}

// SDL picks the drawable's format when it creates the window: try the
// requested depth, then the smaller ones, and keep the first that exists.
SDL_Window* createClosestWindow(const WindowRequest& request) {
  const uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                         SDL_WINDOW_ALLOW_HIGHDPI |
                         (request.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  requestPixelFormat(request.pixelFormat.depthBits);
  SDL_Window* window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, request.width, request.height,
                                        flags);
  for (int32_t depthBits : FallbackDepthBits) {
    if (window || depthBits >= request.pixelFormat.depthBits) continue;
    requestPixelFormat(depthBits);
    window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              request.width, request.height, flags);
  }
  return window;
}

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, const WindowRequest& request);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void swapBuffers() override;
  void show() override;
  bool hasEvent() override;
  Event takeEvent() override;
  void postQuit() override;
  bool stopRequested() override;
  void destroy() override;
  // SDL has nothing of its own to do with an event the shell leaves alone.
  int32_t defaultHandling(const Event&) override { return 0; }
  void hidePointerUntilInput() override;
  std::string createGlContext() override;
  void* procAddress(const char* name) override;
  DrawableSize drawableSize() override;
  void release() override;

 private:
  void fitOuterSize(const FrameExtents& frame);
  void pushQuit();
  void addQueuedMotions(Event& motion);
  void inDrawablePixels(Event& motion);
  void showPointerIfMoved();
  void showPointer();

  SDL_Window* window = nullptr;
  // Looked at before SDL reads, dispatches or draws on a Wayland display.
  WaylandConnection connection;
  SDL_GLContext glContext = nullptr;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  // The close signals are process-wide: a window that did not take them
  // has none to report, whichever window of the process took them.
  bool takesStopSignals = false;
  bool isDestroyed = false;
  // postQuit found SDL's queue full; it tries again each pass.
  bool quitPending = false;
  bool stopSeen = false;
  // The events made up for lost ones are delivered before `next`, the event
  // they were found missing before.
  LostEvents lost;
  std::optional<SDL_Event> next;
  // The fractions of a pixel the pointer's last moves left over.
  double carriedX = 0.0;
  double carriedY = 0.0;
  // Hidden by hidePointerUntilInput, with the pointer where it was then.
  bool pointerHidden = false;
  int hiddenAtX = 0;
  int hiddenAtY = 0;
};


SdlWindow::SdlWindow(SDL_Window* window, const WindowRequest& request)
    : window(window),
      connection(window, request.displayFailure),
      outerWidth(request.width),
      outerHeight(request.height),
      takesStopSignals(request.stopSignalsClose) {}

SdlWindow::~SdlWindow() { release(); }

void SdlWindow::swapBuffers() {
  if (isDestroyed) return;
  connection.check();
  SDL_GL_SwapWindow(window);
}

void SdlWindow::show() {
  connection.check();
  SDL_ShowWindow(window);
  // A window that fills the desktop has no frame to take out.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    coverScreenWhereUnmanaged(window);
    return;
  }
  const std::optional<FrameExtents> frame = awaitFrameExtents(window);
  if (frame) fitOuterSize(*frame);
}

// The window was created with the outer size as its client size; once it is
// mapped, a window manager that reports its frame lets the frame be taken
// out, so that frame and client together have the requested size.
void SdlWindow::fitOuterSize(const FrameExtents& frame) {
  if (frame.top + frame.left + frame.bottom + frame.right == 0) return;
  const int width = outerWidth - frame.left - frame.right;
  const int height = outerHeight - frame.top - frame.bottom;
  if (width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

// SDL's queue is read one event at a time from its head, never counted:
// counting walks the whole queue, every pass, however long it has grown.
bool SdlWindow::hasEvent() {
  showPointerIfMoved();
  if (lost.anyMadeUp() || next) return true;
  if (quitPending) pushQuit();
  connection.check();
  SDL_PumpEvents();
  // A pump that found the connection broken queues SDL's quit.
  connection.check();
  SDL_Event head;
  if (SDL_PeepEvents(&head, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  lost.makeUpAfterTheLastOffered();
  return lost.anyMadeUp();
}

Event SdlWindow::takeEvent() {
  if (!lost.anyMadeUp() && !next) {
    SDL_Event event;
    connection.check();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0 &&
        !SDL_WaitEvent(&event))
      return {};
    next = event;
    lost.makeUpBefore(event);
  }
  if (lost.anyMadeUp()) return lost.takeMadeUp();
  const SDL_Event event = *next;
  next.reset();
  Event translated = lost.noteTaken(event, translateEvent(event, quitEventType()));
  if (translated.kind == EventKind::PointerMotion) {
    addQueuedMotions(translated);
    inDrawablePixels(translated);
  }
  // The wheel too: it takes the camera from the pilot.
  const bool pressed = translated.kind == EventKind::KeyDown || translated.kind == EventKind::ButtonDown ||
                       translated.kind == EventKind::Wheel;
  if (pressed) showPointer();
  return translated;
}

// The shell turns the view by the drawable's pixels, which the pointer's
// coordinates undercount on a high-density screen.
void SdlWindow::inDrawablePixels(Event& motion) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const DrawableSize pixels = drawableSize();
  motion.moveX = movedPixels(motion.moveX, pixels.width, width, carriedX);
  motion.moveY = movedPixels(motion.moveY, pixels.height, height, carriedY);
}

// A drag queues a motion every few milliseconds, faster than frames are
// drawn, and the loop takes one event a pass: the motions queued right
// behind this one, with the same buttons held, are taken with it and their
// moves summed, as Win32 keeps one mouse move pending. A gap of lost events
// ends the run of motions, so that what they did comes in its place.
void SdlWindow::addQueuedMotions(Event& motion) {
  SDL_Event head;
  while (SDL_PeepEvents(&head, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    const Event more = translateEvent(head, quitEventType());
    if (more.kind != EventKind::PointerMotion || more.buttons != motion.buttons) return;
    SDL_PeepEvents(&head, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
    lost.makeUpBefore(head);
    if (lost.anyMadeUp()) {
      next = head;
      return;
    }
    motion.moveX += more.moveX;
    motion.moveY += more.moveY;
    lost.noteTaken(head, more);
  }
}

// The motion events themselves never reach the queue (sdl_lost_events.cpp),
// but SDL keeps the pointer's position from them all the same.
void SdlWindow::hidePointerUntilInput() {
  if (isDestroyed) return;
  // SDL knows where the pointer is from the events it has read; right after
  // the generation, which reads none, that is where it was before the window
  // took the pointer (or nowhere), and the first read would look like a move.
  connection.check();
  SDL_PumpEvents();
  connection.check();
  SDL_GetMouseState(&hiddenAtX, &hiddenAtY);
  SDL_ShowCursor(SDL_DISABLE);
  pointerHidden = true;
}

void SdlWindow::showPointerIfMoved() {
  if (!pointerHidden) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (x != hiddenAtX || y != hiddenAtY) showPointer();
}

void SdlWindow::showPointer() {
  if (!pointerHidden) return;
  SDL_ShowCursor(SDL_ENABLE);
  pointerHidden = false;
}

void SdlWindow::postQuit() {
  quitPending = true;
  pushQuit();
}

void SdlWindow::pushQuit() {
  SDL_Event event{};
  event.type = quitEventType();
  if (SDL_PushEvent(&event) == 1) quitPending = false;
}

// The input that came before the signal is queued ahead of what the stop
// brings about (the quit, the focus lost with the window).
bool SdlWindow::stopRequested() {
  if (!takesStopSignals || !closeSignalled()) return false;
  if (!stopSeen) {
    connection.check();
    SDL_PumpEvents();
  }
  stopSeen = true;
  return true;
}

void SdlWindow::destroy() {
  if (isDestroyed) return;
  noteWindowEnding();
  SDL_HideWindow(window);
  isDestroyed = true;
}

std::string SdlWindow::createGlContext() {
  glContext = SDL_GL_CreateContext(window);
  if (!glContext) return std::string("cannot create a GL context: ") + SDL_GetError();
  return {};
}

void* SdlWindow::procAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

DrawableSize SdlWindow::drawableSize() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  return {width, height};
}

void SdlWindow::release() {
  if (!window) return;
  noteWindowEnding();
  if (glContext) {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
  }
  SDL_DestroyWindow(window);
  window = nullptr;
  isDestroyed = true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

std::unique_ptr<Window> createSdlWindow(const WindowRequest& request, std::string& failure) {
  failure = startVideo(request);
  if (!failure.empty()) return nullptr;
  SDL_Window* window = createClosestWindow(request);
  if (!window) {
    failure = std::string("cannot create the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlWindow>(window, request);
}

}  // namespace platform
