// The windowing layer over SDL2: a real window on the desktop's display, or
// an offscreen drawable (SDL's offscreen driver, EGL and Mesa) that needs no
// display server at all. SDL's types stay inside this file.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
int dropUnusedEvents(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN:
      return event->key.repeat ? 0 : 1;
    case SDL_MOUSEMOTION:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return 0;
    case SDL_WINDOWEVENT:
      switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
          return 0;
        default:
          return 1;
      }
    default:
      return 1;
  }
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
  // SDL's own handlers turn SIGINT and SIGTERM into SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, request.stopSignalsClose ? "0" : "1");
  if (mode == WindowMode::Offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    std::string failure = chooseRealDriver();
    if (!failure.empty()) return failure;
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
  SDL_SetEventFilter(dropUnusedEvents, nullptr);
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
      // SIGINT and SIGTERM arrive as SDL_QUIT: they end the run the way
      // closing the window does.
      return {EventKind::Close, 0};
    default:
      return {};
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
  void destroy() override;
  std::string createGlContext() override;
  void* procAddress(const char* name) override;
  DrawableSize drawableSize() override;
  void release() override;

 private:
  void fitOuterSize();

  SDL_Window* window = nullptr;
  SDL_GLContext glContext = nullptr;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  bool isDestroyed = false;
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
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) fitOuterSize();
}

// The window was created with the outer size as its client size; once it is
// mapped, a window manager that reports its frame lets the frame be taken
// out, so that frame and client together have the requested size.
void SdlWindow::fitOuterSize() {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  if (top + left + bottom + right == 0) return;
  const int width = outerWidth - left - right;
  const int height = outerHeight - top - bottom;
  if (width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

bool SdlWindow::hasEvent() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

Event SdlWindow::takeEvent() {
  SDL_Event event;
  if (!SDL_WaitEvent(&event)) return {};
  return translateEvent(event, quitEventType());
}

void SdlWindow::postQuit() {
  SDL_Event event{};
  event.type = quitEventType();
  SDL_PushEvent(&event);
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
