#include "platform/sdl_keys.h"

#include <cmath>

namespace platform {
namespace {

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

bool isLetter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

// Every key that is not a letter's place, by what it types.
uint32_t virtualKeyOfSymbol(SDL_Keycode key) {
  // A letter typed elsewhere (AZERTY's M where US has ';') is not that
  // letter's key: the letters are their places'.
  if (isLetter(key)) return 0;
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VirtualKeyF1 + static_cast<uint32_t>(key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24)
    return VirtualKeyF13 + static_cast<uint32_t>(key - SDLK_F13);
  for (const KeyCode& entry : OtherKeys)
    if (entry.key == key) return entry.virtualKey;
  return 0;
}

Event translateKey(const SDL_KeyboardEvent& key) {
  const uint32_t virtualKey = virtualKeyOf(key.keysym);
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

// SDL's buttons by number, and as bits of a motion's state.
struct Button {
  uint8_t sdlButton;
  uint32_t sdlMask;
  PointerButton button;
};
constexpr Button Buttons[] = {
    {SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, LeftButton},
    {SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK, MiddleButton},
    {SDL_BUTTON_RIGHT, SDL_BUTTON_RMASK, RightButton},
};

Event translateButton(const SDL_MouseButtonEvent& press) {
  for (const Button& entry : Buttons) {
    if (entry.sdlButton != press.button) continue;
    Event event{press.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp};
    event.buttons = entry.button;
    return event;
  }
  return {};
}

// Motion with none of these buttons held reaches the queue only where bare
// motion was asked for (see sdl_lost_events.cpp).
Event translateMotion(const SDL_MouseMotionEvent& motion) {
  Event event{EventKind::PointerMotion};
  for (const Button& entry : Buttons)
    if ((motion.state & entry.sdlMask) != 0) event.buttons |= entry.button;
  event.moveX = motion.xrel;
  event.moveY = motion.yrel;
  return event;
}

// A notch up is positive whichever way the platform says it scrolls.
Event translateWheel(const SDL_MouseWheelEvent& wheel) {
  const int32_t notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  if (notches == 0) return {};
  Event event{EventKind::Wheel};
  event.wheelNotches = notches;
  return event;
}

}  // namespace

uint32_t virtualKeyOf(const SDL_Keysym& key) {
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return static_cast<uint32_t>('A' + (key.scancode - SDL_SCANCODE_A));
  return virtualKeyOfSymbol(key.sym);
}

int32_t movedPixels(int32_t move, int32_t toPixels, int32_t fromUnits, double& carried) {
  if (fromUnits <= 0 || toPixels == fromUnits) return move;
  const double exact = static_cast<double>(move) * toPixels / fromUnits + carried;
  const double whole = std::trunc(exact);
  carried = exact - whole;
  return static_cast<int32_t>(whole);
}

Event translateEvent(const SDL_Event& event, uint32_t quitType) {
  if (event.type == quitType) return {EventKind::Quit, 0};
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return translateKey(event.key);
    case SDL_WINDOWEVENT:
      return translateWindowEvent(event.window);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return translateButton(event.button);
    case SDL_MOUSEMOTION:
      return translateMotion(event.motion);
    case SDL_MOUSEWHEEL:
      return translateWheel(event.wheel);
    case SDL_QUIT:
      // Posted by SDL when asked to quit some other way (its signal
      // handlers are off): it ends the run the way closing the window does.
      return {EventKind::Close, 0};
    default:
      return {};
  }
}

}  // namespace platform
