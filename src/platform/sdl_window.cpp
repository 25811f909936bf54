// The windowing layer over SDL2: a real window on the desktop's display, or
// an offscreen drawable (SDL's offscreen driver, EGL and Mesa) that needs no
// display server at all. SDL's types, and Xlib's where SDL does not reach,
// stay inside this file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/window.h"

namespace platform {
namespace {

// Depth sizes tried in turn: the first is the request, the rest are what a
// GL without a 32-bit depth buffer offers instead.
constexpr int32_t FallbackDepthBits[] = {24, 16};
constexpr int32_t BitsPerColourChannel = 8;

const char* const InvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

// Win32 virtual-key codes of the keys that are neither letters nor digits.
struct KeyCode {
  SDL_Keycode key;
  uint32_t virtualKey;
};
constexpr KeyCode OtherKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},        {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},  {SDLK_LSHIFT, 0x10},     {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},     {SDLK_RCTRL, 0x11},      {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},      {SDLK_PAUSE, 0x13},      {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},      {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},  {SDLK_END, 0x23},        {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},         {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},      {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},    {SDLK_LGUI, 0x5B},       {SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, 0x5D}, {SDLK_KP_0, 0x60},     {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},      {SDLK_KP_3, 0x63},       {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65},      {SDLK_KP_6, 0x66},       {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},      {SDLK_KP_9, 0x69},       {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},   {SDLK_KP_MINUS, 0x6D},   {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F}, {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},     {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},     {SDLK_PERIOD, 0xBE},     {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};
constexpr uint32_t VirtualKeyF1 = 0x70;
constexpr uint32_t VirtualKeyF13 = 0x7C;
constexpr uint32_t VirtualKeyAlt = 0x12;

// How long a window manager that frames windows gets to report the frame
// after the window is mapped: it usually has already; one that never does
// delays the start by this much at most.
constexpr uint32_t FrameReportWaitMilliseconds = 250;
constexpr uint32_t FrameReportPollMilliseconds = 5;

// The signals that ask the program to stop. They are not input: SDL's own
// handlers would queue them behind everything waiting, so the layer takes
// them itself and the shell looks at the flag ahead of the queue.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t stopSignalled = 0;

// Every event offered to SDL's queue gets the next sequence number, in its
// time stamp (which nothing reads). A full queue drops what it is offered:
// a gap in the numbers taken shows where events were lost. What the lost
// events did is known from the last one offered for each key, and from the
// last close offered.
struct OfferedKey {
  uint32_t sequence = 0;
  bool pressed = false;
};
std::atomic<uint32_t> lastOffered{0};
OfferedKey offeredKeys[SDL_NUM_SCANCODES];
std::atomic<uint32_t> lastCloseOffered{0};

platform::LostDisplayHandler lostDisplayHandler = nullptr;

// The event type that carries postQuit's message, registered once.
uint32_t quitEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// Events that would otherwise queue up ahead of key events, one handled
// per pass, though the Win32 queue coalesces them or the shell never uses
// them: pointer motion, exposure, moves, the resize notice that duplicates
// SIZE_CHANGED, and the auto-repeats of a held key (its flag is already
// set), so that a key-up never waits behind them.
bool isUnused(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return event.key.repeat != 0;
    case SDL_MOUSEMOTION:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_MOVED ||
             event.window.event == SDL_WINDOWEVENT_RESIZED;
    default:
      return false;
  }
}

uint32_t sequenceOf(const SDL_Event& event) { return event.common.timestamp; }

// SDL's event filter: sees every event before SDL tries to queue it.
int offerEvent(void*, SDL_Event* event) {
  if (isUnused(*event)) return 0;
  const uint32_t sequence = ++lastOffered;
  event->common.timestamp = sequence;
  if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
    const SDL_Scancode scancode = event->key.keysym.scancode;
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES)
      offeredKeys[scancode] = {sequence, event->type == SDL_KEYDOWN};
  }
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE)
    lastCloseOffered = sequence;
  return 1;
}

void noteStopSignal(int) { stopSignalled = 1; }

// Each one only where nothing has taken it yet: one ignored since the start
// (nohup, a background job) stays ignored.
void takeStopSignals() {
  for (int signal : StopSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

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

bool isInvisibleDriver(const char* driver) {
  for (const char* invisible : InvisibleDrivers)
    if (driver && std::strcmp(driver, invisible) == 0) return true;
  return false;
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The driver for a real window. SDL would fall back to its offscreen driver
// when no display can be opened, leaving an invisible demo running: only
// the desktop's own drivers are allowed, unless the user names one.
std::string chooseRealDriver() {
  if (isSet("SDL_VIDEODRIVER")) return {};
  if (isSet("DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return {};
  }
  if (isSet("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    return {};
  }
  return "no display: DISPLAY is not set";
}

std::string startVideo(const WindowRequest& request) {
  const WindowMode mode = request.mode;
  // SDL's own handlers would queue SIGINT and SIGTERM behind the input.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (request.stopSignalsClose) takeStopSignals();
  if (mode == WindowMode::Offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    std::string failure = chooseRealDriver();
    if (!failure.empty()) return failure;
    if (request.lostDisplay) {
      lostDisplayHandler = request.lostDisplay;
      XSetIOErrorHandler(handleLostConnection);
    }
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
  if (mode == WindowMode::RealWindow && !isSet("SDL_VIDEODRIVER") &&
      isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "no display: only an invisible video driver is available";
  }
  SDL_SetEventFilter(offerEvent, nullptr);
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

// The Win32 virtual-key code of an SDL key, or 0 for a key that has none.
uint32_t virtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VirtualKeyF1 + static_cast<uint32_t>(key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24)
    return VirtualKeyF13 + static_cast<uint32_t>(key - SDLK_F13);
  for (const KeyCode& entry : OtherKeys)
    if (entry.key == key) return entry.virtualKey;
  return 0;
}

Event translateKey(const SDL_KeyboardEvent& key) {
  const uint32_t virtualKey = virtualKeyOf(key.keysym.sym);
  if (virtualKey == 0) return {};
  if (key.type == SDL_KEYUP) return {EventKind::KeyUp, virtualKey};
  // A key pressed with Alt (or Alt itself) is a system key: it goes to the
  // default handling, not the key table. Its release is always a key-up,
  // so no key stays held when Alt is pressed while it is down.
  const bool systemKey = (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VirtualKeyAlt;
  if (systemKey) return {};
  return {EventKind::KeyDown, virtualKey};
}

Event translateWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return {EventKind::Close, 0};
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return {EventKind::Size, 0};
    default:
      return {};
  }
}

// The shell's view of one SDL event.
Event translateEvent(const SDL_Event& event, uint32_t quitType) {
  if (event.type == quitType) return {EventKind::Quit, 0};
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return translateKey(event.key);
    case SDL_WINDOWEVENT:
      return translateWindowEvent(event.window);
    case SDL_QUIT:
      // Posted by SDL when asked to quit some other way (its signal
      // handlers are off): it ends the run the way closing the window does.
      return {EventKind::Close, 0};
    default:
      return {};
  }
}


// The frame a window manager puts around the client area, in pixels.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

bool rootListsAtom(Display* display, const char* list, const char* name) {
  const Atom listAtom = XInternAtom(display, list, False);
  const Atom wanted = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), listAtom, 0, 4096,
                                        False, XA_ATOM, &type, &format, &count, &after, &data);
  bool listed = false;
  if (status == Success && data && type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !listed; ++i) listed = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return listed;
}

// _NET_FRAME_EXTENTS as the window manager has set it, if it has.
std::optional<FrameExtents> readFrameExtents(Display* display, ::Window window) {
  const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, extentsAtom, 0, 4, False, XA_CARDINAL,
                                        &type, &format, &count, &after, &data);
  std::optional<FrameExtents> extents;
  if (status == Success && data && type == XA_CARDINAL && format == 32 && count == 4) {
    const long* values = reinterpret_cast<const long*>(data);
    extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                           static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return extents;
}

// On X, a window manager reports the frame in a property of its own time
// after the window is mapped; one that says it reports frames gets a moment
// for it. Elsewhere SDL's view of the borders is all there is.
std::optional<FrameExtents> awaitFrameExtents(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    FrameExtents borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) != 0)
      return std::nullopt;
    return borders;
  }
  Display* display = info.info.x11.display;
  if (!rootListsAtom(display, "_NET_SUPPORTED", "_NET_FRAME_EXTENTS")) return std::nullopt;
  for (uint32_t waited = 0;; waited += FrameReportPollMilliseconds) {
    std::optional<FrameExtents> extents = readFrameExtents(display, info.info.x11.window);
    if (extents || waited >= FrameReportWaitMilliseconds) return extents;
    SDL_Delay(FrameReportPollMilliseconds);
  }
}

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, int32_t outerWidth, int32_t outerHeight);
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
  std::string createGlContext() override;
  void* procAddress(const char* name) override;
  DrawableSize drawableSize() override;
  void release() override;

 private:
  void fitOuterSize(const FrameExtents& frame);
  void pushQuit();
  void makeUpLostBefore(uint32_t sequence);
  void noteTaken(const SDL_Event& event, const Event& translated);

  SDL_Window* window = nullptr;
  SDL_GLContext glContext = nullptr;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  bool isDestroyed = false;
  // postQuit found SDL's queue full; it tries again each pass.
  bool quitPending = false;
  bool stopSeen = false;
  // What lost events did, made up once the events ahead of them are taken;
  // delivered before `next`, the event they were found missing before.
  std::deque<Event> madeUp;
  std::optional<SDL_Event> next;
  uint32_t lastTaken = 0;
  // Per scancode, the virtual key its delivered key-down set (0: none): the
  // one a lost key-up releases.
  uint32_t keyDownOf[SDL_NUM_SCANCODES] = {};
};


SdlWindow::SdlWindow(SDL_Window* window, int32_t outerWidth, int32_t outerHeight)
    : window(window), outerWidth(outerWidth), outerHeight(outerHeight) {}

SdlWindow::~SdlWindow() { release(); }

void SdlWindow::swapBuffers() {
  if (!isDestroyed) SDL_GL_SwapWindow(window);
}

void SdlWindow::show() {
  SDL_ShowWindow(window);
  // A window that fills the desktop has no frame to take out.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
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
  if (!madeUp.empty() || next) return true;
  if (quitPending) pushQuit();
  SDL_PumpEvents();
  SDL_Event head;
  if (SDL_PeepEvents(&head, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  // Everything queued is taken: what was offered after it was lost.
  makeUpLostBefore(lastOffered + 1);
  return !madeUp.empty();
}

Event SdlWindow::takeEvent() {
  if (madeUp.empty() && !next) {
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0 &&
        !SDL_WaitEvent(&event))
      return {};
    next = event;
    makeUpLostBefore(sequenceOf(event));
  }
  if (!madeUp.empty()) {
    const Event event = madeUp.front();
    madeUp.pop_front();
    return event;
  }
  const SDL_Event event = *next;
  next.reset();
  lastTaken = std::max(lastTaken, sequenceOf(event));
  const Event translated = translateEvent(event, quitEventType());
  noteTaken(event, translated);
  return translated;
}

// The events offered after the last one taken and before `sequence` were
// lost. A key whose last event among them released it is released now (SDL
// sends no key event that does not change the key's state, so the last one
// tells), and a close among them is taken now; their other events are of no
// use once past.
void SdlWindow::makeUpLostBefore(uint32_t sequence) {
  if (sequence <= lastTaken + 1) return;
  const auto lost = [&](uint32_t offered) { return offered > lastTaken && offered < sequence; };
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const OfferedKey& offered = offeredKeys[scancode];
    if (keyDownOf[scancode] == 0 || offered.pressed || !lost(offered.sequence)) continue;
    madeUp.push_back({EventKind::KeyUp, keyDownOf[scancode]});
    keyDownOf[scancode] = 0;
  }
  if (lost(lastCloseOffered)) madeUp.push_back({EventKind::Close, 0});
  lastTaken = sequence - 1;
}

void SdlWindow::noteTaken(const SDL_Event& event, const Event& translated) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const SDL_Scancode scancode = event.key.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  if (translated.kind == EventKind::KeyDown) keyDownOf[scancode] = translated.keyCode;
  if (event.type == SDL_KEYUP) keyDownOf[scancode] = 0;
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
  if (stopSignalled == 0) return false;
  if (!stopSeen) SDL_PumpEvents();
  stopSeen = true;
  return true;
}

void SdlWindow::destroy() {
  if (isDestroyed) return;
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
  return std::make_unique<SdlWindow>(window, request.width, request.height);
}

}  // namespace platform
