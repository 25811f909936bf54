// The SDL backend in its offscreen mode, seen through the neutral window it
// is created as: real SDL events pushed onto its queue and what hasEvent()
// and takeEvent() make of them (key codes, translation, one event at a
// time, unused events never queued, the quit behind what waits, stop
// signals beside the queue), destroying the window, and the drawable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_keys.h"
#include "platform/window.h"
#include "render/gl_api.h"
#include "support/gl_context.h"

namespace {

using platform::EventKind;

// A key at `place`, typing `key` under the layout of the moment.
SDL_Event keyAt(uint32_t type, SDL_Scancode place, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.keysym.scancode = place;
  event.key.keysym.sym = key;
  return event;
}

// A key where a US keyboard has it (the offscreen driver's keymap).
SDL_Event keyEvent(uint32_t type, SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
  SDL_Event event = keyAt(type, SDL_GetScancodeFromKey(key), key);
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event windowEvent(uint8_t kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  return event;
}

SDL_Event eventOfType(uint32_t type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

// An offscreen window with nothing waiting on its queue.
class OffscreenEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string failure;
    window = platform::createWindow(
        {"events", 64, 64, platform::WindowMode::Offscreen, platform::PixelFormatRequest{}},
        failure);
    ASSERT_NE(window, nullptr) << failure;
    while (window->hasEvent()) window->takeEvent();
  }

  static void push(SDL_Event event) { ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError(); }

  // What the window makes of one event pushed onto an empty queue.
  platform::Event through(SDL_Event event) {
    push(event);
    EXPECT_TRUE(window->hasEvent());
    const platform::Event taken = window->takeEvent();
    EXPECT_FALSE(window->hasEvent());
    return taken;
  }

  std::unique_ptr<platform::Window> window;
};

// Released, every key reports its Win32 code (a key-up is never a system
// key); keys without one report nothing.
TEST_F(OffscreenEvents, SdlKeysMapToWin32Codes) {
  struct Case {
    SDL_Keycode key;
    uint32_t expected;
  };
  const Case cases[] = {
      {SDLK_a, 'A'},        {SDLK_w, 'W'},         {SDLK_z, 'Z'},       {SDLK_0, '0'},
      {SDLK_9, '9'},        {SDLK_SPACE, 0x20},    {SDLK_ESCAPE, 0x1B}, {SDLK_RETURN, 0x0D},
      {SDLK_LEFT, 0x25},    {SDLK_DOWN, 0x28},     {SDLK_LSHIFT, 0x10}, {SDLK_RCTRL, 0x11},
      {SDLK_LALT, 0x12},    {SDLK_F1, 0x70},       {SDLK_F12, 0x7B},    {SDLK_F13, 0x7C},
      {SDLK_F24, 0x87},     {SDLK_KP_0, 0x60},     {SDLK_KP_9, 0x69},   {SDLK_DELETE, 0x2E},
      {SDLK_COMMA, 0xBC},   {SDLK_QUOTE, 0xDE},    {SDLK_AUDIOPLAY, 0}, {SDLK_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    const platform::Event event = through(keyEvent(SDL_KEYUP, c.key));
    EXPECT_EQ(event.kind, c.expected ? EventKind::KeyUp : EventKind::Other) << SDL_GetKeyName(c.key);
    EXPECT_EQ(event.keyCode, c.expected) << SDL_GetKeyName(c.key);
  }
}

// Pressed under US, the layout changed, released: the release names what
// the press set, for a letter (by its place) and for a key that then types
// nothing the table knows.
TEST_F(OffscreenEvents, AReleaseUnderAnotherLayoutReleasesWhatItsPressSet) {
  through(keyAt(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w));
  through(keyAt(SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON));
  constexpr SDL_Keycode OUmlaut = 0xF6;  // what ';'s place types under a German layout
  const platform::Event released = through(keyAt(SDL_KEYUP, SDL_SCANCODE_SEMICOLON, OUmlaut));
  EXPECT_EQ(released.kind, EventKind::KeyUp);
  EXPECT_EQ(released.keyCode, 0xBAu);
  const platform::Event letterReleased = through(keyAt(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z));
  EXPECT_EQ(letterReleased.kind, EventKind::KeyUp);
  EXPECT_EQ(letterReleased.keyCode, static_cast<uint32_t>('W'));
}

// Letters by their place, whatever the layout makes them type; every other
// key by what it types.
TEST_F(OffscreenEvents, WhatTheShellIsTold) {
  constexpr SDL_Keycode CyrillicTse = 0x0446;  // what W's place types under a Russian layout
  struct Case {
    const char* name;
    SDL_Event event;
    EventKind kind;
    uint32_t keyCode;
  };
  const Case cases[] = {
      {"key-down", keyEvent(SDL_KEYDOWN, SDLK_w), EventKind::KeyDown, 'W'},
      {"key-up", keyEvent(SDL_KEYUP, SDLK_w), EventKind::KeyUp, 'W'},
      {"key-down with Shift", keyEvent(SDL_KEYDOWN, SDLK_w, KMOD_LSHIFT), EventKind::KeyDown, 'W'},
      {"system key: key-down with Alt", keyEvent(SDL_KEYDOWN, SDLK_w, KMOD_LALT), EventKind::Other, 0},
      {"system key: Alt itself", keyEvent(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT), EventKind::Other, 0},
      {"a key-up with Alt still releases", keyEvent(SDL_KEYUP, SDLK_w, KMOD_LALT), EventKind::KeyUp, 'W'},
      {"a key without a code", keyEvent(SDL_KEYDOWN, SDLK_AUDIOPLAY), EventKind::Other, 0},
      {"W's place, typing z (AZERTY)", keyAt(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z), EventKind::KeyDown, 'W'},
      {"W's place, typing a Cyrillic letter", keyAt(SDL_KEYDOWN, SDL_SCANCODE_W, CyrillicTse), EventKind::KeyDown,
       'W'},
      {"Q's place, typing a (AZERTY)", keyAt(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), EventKind::KeyDown, 'Q'},
      {"a letter typed where US has ';'", keyAt(SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON, SDLK_m), EventKind::Other, 0},
      {"SDL's quit", eventOfType(SDL_QUIT), EventKind::Close, 0},
      {"the window manager's close", windowEvent(SDL_WINDOWEVENT_CLOSE), EventKind::Close, 0},
      {"size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), EventKind::Size, 0},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), EventKind::Size, 0},
      {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), EventKind::Size, 0},
      {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), EventKind::Other, 0},
      {"mouse button", eventOfType(SDL_MOUSEBUTTONDOWN), EventKind::Other, 0},
  };
  for (const Case& c : cases) {
    const platform::Event event = through(c.event);
    EXPECT_EQ(event.kind, c.kind) << c.name;
    EXPECT_EQ(event.keyCode, c.keyCode) << c.name;
  }
  // The window's own quit message.
  window->postQuit();
  ASSERT_TRUE(window->hasEvent());
  const platform::Event posted = window->takeEvent();
  EXPECT_EQ(posted.kind, EventKind::Quit) << "posted quit";
  EXPECT_EQ(posted.keyCode, 0u) << "posted quit";
}

SDL_Event buttonEvent(uint32_t type, uint8_t button) {
  SDL_Event event = eventOfType(type);
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

SDL_Event motionEvent(uint32_t state, int32_t xrel, int32_t yrel) {
  SDL_Event event = eventOfType(SDL_MOUSEMOTION);
  event.motion.state = state;
  event.motion.xrel = xrel;
  event.motion.yrel = yrel;
  return event;
}

SDL_Event wheelEvent(int32_t x, int32_t y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event event = eventOfType(SDL_MOUSEWHEEL);
  event.wheel.x = x;
  event.wheel.y = y;
  event.wheel.direction = direction;
  return event;
}

TEST_F(OffscreenEvents, WhatTheShellIsToldOfThePointer) {
  using platform::LeftButton;
  using platform::MiddleButton;
  using platform::RightButton;
  struct Case {
    const char* name;
    SDL_Event event;
    EventKind kind;
    uint32_t buttons;
    int32_t moveX, moveY, wheelNotches;
  };
  const Case cases[] = {
      {"left pressed", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), EventKind::ButtonDown, LeftButton, 0, 0, 0},
      {"left released", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), EventKind::ButtonUp, LeftButton, 0, 0, 0},
      {"middle pressed", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), EventKind::ButtonDown, MiddleButton, 0, 0, 0},
      {"right released", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), EventKind::ButtonUp, RightButton, 0, 0, 0},
      {"a side button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), EventKind::Other, 0, 0, 0, 0},
      {"a left drag", motionEvent(SDL_BUTTON_LMASK, 5, -3), EventKind::PointerMotion, LeftButton, 5, -3, 0},
      {"a drag with two buttons", motionEvent(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, -1, 2), EventKind::PointerMotion, LeftButton | RightButton, -1, 2, 0},
      {"the wheel up", wheelEvent(0, 2), EventKind::Wheel, 0, 0, 0, 2},
      {"the wheel down", wheelEvent(0, -1), EventKind::Wheel, 0, 0, 0, -1},
      {"up on a flipped wheel", wheelEvent(0, 3, SDL_MOUSEWHEEL_FLIPPED), EventKind::Wheel, 0, 0, 0, -3},
      {"a sideways wheel", wheelEvent(1, 0), EventKind::Other, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const platform::Event event = through(c.event);
    EXPECT_EQ(event.kind, c.kind) << c.name;
    EXPECT_EQ(event.buttons, c.buttons) << c.name;
    EXPECT_EQ(event.moveX, c.moveX) << c.name;
    EXPECT_EQ(event.moveY, c.moveY) << c.name;
    EXPECT_EQ(event.wheelNotches, c.wheelNotches) << c.name;
    EXPECT_EQ(event.keyCode, 0u) << c.name;
  }
}

// A drag queues motions faster than frames are drawn, and the loop takes one
// event a pass: the motions queued one behind the other, with the same
// buttons held, come as one, so that no key waits behind them. Bare motion,
// or with a side button only, never enters the queue, so it parts nothing.
TEST_F(OffscreenEvents, QueuedDragMotionsComeAsOneWithTheirMovesSummed) {
  for (int i = 0; i < 300; ++i) {
    push(motionEvent(SDL_BUTTON_LMASK, 1, -2));
    push(motionEvent(0, 50, 50));
    push(motionEvent(SDL_BUTTON_X1MASK, 50, 50));
  }
  push(motionEvent(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 7, 7));
  push(motionEvent(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 1, 1));
  push(keyEvent(SDL_KEYDOWN, SDLK_w));
  push(motionEvent(SDL_BUTTON_LMASK, 4, 0));
  const auto take = [&] {
    EXPECT_TRUE(window->hasEvent());
    return window->takeEvent();
  };
  platform::Event event = take();
  EXPECT_EQ(event.kind, EventKind::PointerMotion);
  EXPECT_EQ(event.buttons, platform::LeftButton);
  EXPECT_EQ(event.moveX, 300);
  EXPECT_EQ(event.moveY, -600);
  event = take();
  EXPECT_EQ(event.buttons, platform::LeftButton | platform::RightButton) << "other buttons, another run";
  EXPECT_EQ(event.moveX, 8);
  EXPECT_EQ(event.moveY, 8);
  EXPECT_EQ(take().kind, EventKind::KeyDown);
  event = take();
  EXPECT_EQ(event.kind, EventKind::PointerMotion) << "a key ends the run";
  EXPECT_EQ(event.moveX, 4);
  EXPECT_FALSE(window->hasEvent());
}

// On a screen of two pixels a unit, or one and a half, a drag across the
// window's units is a drag across its drawable's pixels, however it is cut.
TEST(PointerPixels, MovesAreScaledToTheDrawableAndTheirFractionsCarried) {
  EXPECT_EQ([] {
    double carried = 0.0;
    return platform::movedPixels(-7, 800, 800, carried);
  }(), -7);
  struct Case {
    const char* name;
    int32_t pixels, units;
    std::vector<int32_t> moves;
  };
  const Case cases[] = {
      {"twice as many pixels", 1600, 800, {1, 1, 3, -2, 800, -3}},
      {"one and a half as many", 1200, 800, {1, 1, 1, 1, 1, 5, -1, 1, 790}},
      {"fewer pixels", 400, 800, {1, 1, 1, -1, 1, 797}},
  };
  for (const Case& c : cases) {
    double carried = 0.0;
    int64_t units = 0, pixels = 0;
    for (int32_t move : c.moves) {
      const int32_t moved = platform::movedPixels(move, c.pixels, c.units, carried);
      units += move;
      pixels += moved;
      EXPECT_LE(std::abs(pixels * c.units - units * c.pixels), c.units) << c.name << ": never a pixel out";
    }
    EXPECT_EQ(pixels, units * c.pixels / c.units) << c.name;
  }
}

TEST_F(OffscreenEvents, PeekingTakesNothingAndTakingTakesExactlyOne) {
  EXPECT_FALSE(window->hasEvent());
  push(keyEvent(SDL_KEYDOWN, SDLK_a));
  push(keyEvent(SDL_KEYUP, SDLK_a));
  EXPECT_TRUE(window->hasEvent());
  EXPECT_TRUE(window->hasEvent());
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyDown);
  EXPECT_TRUE(window->hasEvent());
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyUp);
  EXPECT_FALSE(window->hasEvent());
}

// With one event taken per frame, a key-up must not wait behind pointer
// motion, exposure or the auto-repeats of its key: those never enter the
// queue.
TEST_F(OffscreenEvents, PointerMotionExposureAndRepeatsNeverQueueAheadOfKeys) {
  push(keyEvent(SDL_KEYDOWN, SDLK_w));
  for (int i = 0; i < 500; ++i) {
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_w);
    repeat.key.repeat = 1;
    push(repeat);
    SDL_Event motion = eventOfType(SDL_MOUSEMOTION);
    motion.motion.x = i;
    push(motion);
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(windowEvent(SDL_WINDOWEVENT_MOVED));
  }
  push(keyEvent(SDL_KEYUP, SDLK_w));
  ASSERT_TRUE(window->hasEvent());
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyDown);
  const platform::Event event = window->takeEvent();
  EXPECT_EQ(event.kind, EventKind::KeyUp);
  EXPECT_EQ(event.keyCode, static_cast<uint32_t>('W'));
  EXPECT_FALSE(window->hasEvent());
}

TEST_F(OffscreenEvents, ThePostedQuitComesBehindTheEventsAlreadyWaiting) {
  push(keyEvent(SDL_KEYDOWN, SDLK_d));
  window->postQuit();
  push(keyEvent(SDL_KEYUP, SDLK_d));
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyDown);
  EXPECT_EQ(window->takeEvent().kind, EventKind::Quit);
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyUp);
}

// SDL's own handlers are off (they would queue the signal behind the
// input): the layer takes the stop signals and reports them beside the
// queue, which they never enter.
TEST_F(OffscreenEvents, StopSignalsAreReportedAheadOfTheQueueNotQueued) {
  push(keyEvent(SDL_KEYDOWN, SDLK_w));
  EXPECT_FALSE(window->stopRequested());
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ASSERT_EQ(std::raise(signal), 0) << signal;
    EXPECT_TRUE(window->stopRequested()) << signal;
  }
  ASSERT_TRUE(window->hasEvent());
  EXPECT_EQ(window->takeEvent().kind, EventKind::KeyDown);
  EXPECT_FALSE(window->hasEvent());
}

// A program that stops on its signals itself gets them left alone, and its
// window reports no stop, even after one came to a window of the same
// process that took them.
TEST(OffscreenWindow, WithoutStopSignalsCloseTheSignalsKeepTheirActions) {
  platform::WindowRequest request{"signals", 64, 64, platform::WindowMode::Offscreen, {}};
  {
    std::string failure;
    const std::unique_ptr<platform::Window> taking = platform::createWindow(request, failure);
    ASSERT_NE(taking, nullptr) << failure;
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(taking->stopRequested());
  }
  request.stopSignalsClose = false;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction before[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(sigaction(signals[i], nullptr, &before[i]), 0);
  std::string failure;
  const std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
  ASSERT_NE(window, nullptr) << failure;
  for (int i = 0; i < 3; ++i) {
    struct sigaction after {};
    ASSERT_EQ(sigaction(signals[i], nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before[i].sa_handler) << signals[i];
  }
  EXPECT_FALSE(window->stopRequested());
}

// Asked for, bare motion comes too, with no buttons, a run of it as one
// event; a drag still parts it.
TEST(OffscreenWindow, BareMotionComesWhereAskedFor) {
  platform::WindowRequest request{"bare motion", 64, 64, platform::WindowMode::Offscreen, {}};
  request.reportBareMotion = true;
  std::string failure;
  const std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
  ASSERT_NE(window, nullptr) << failure;
  while (window->hasEvent()) window->takeEvent();
  for (int i = 0; i < 10; ++i) {
    SDL_Event bare = motionEvent(0, 2, 1);
    ASSERT_GE(SDL_PushEvent(&bare), 0) << SDL_GetError();
  }
  SDL_Event drag = motionEvent(SDL_BUTTON_LMASK, 5, 5);
  ASSERT_GE(SDL_PushEvent(&drag), 0) << SDL_GetError();
  ASSERT_TRUE(window->hasEvent());
  platform::Event event = window->takeEvent();
  EXPECT_EQ(event.kind, EventKind::PointerMotion);
  EXPECT_EQ(event.buttons, 0u);
  EXPECT_EQ(event.moveX, 20);
  EXPECT_EQ(event.moveY, 10);
  event = window->takeEvent();
  EXPECT_EQ(event.buttons, platform::LeftButton);
  EXPECT_EQ(event.moveX, 5);
  EXPECT_FALSE(window->hasEvent());
}

// The backend's SDL window is the one its GL context is current on.
TEST(OffscreenWindow, DestroyHidesTheWindowAndKeepsTheContextUsable) {
  test_support::GlContext context;
  platform::Window& window = context.window();
  SDL_Window* const sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  window.show();
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);
  window.destroy();
  window.destroy();
  EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), sdl);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window.swapBuffers();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(context.swapCount(), 1);
}

TEST(OffscreenWindow, DrawableHasTheRequestedSizeAndTheClosestFormat) {
  test_support::GlContext context(96, 40);
  const platform::DrawableSize size = context.window().drawableSize();
  EXPECT_EQ(size.width, 96);
  EXPECT_EQ(size.height, 40);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 96);
  EXPECT_EQ(viewport[3], 40);
  struct Case {
    GLenum query;
    GLint least, most;
  };
  const Case cases[] = {
      {GL_RED_BITS, 8, 8}, {GL_GREEN_BITS, 8, 8}, {GL_BLUE_BITS, 8, 8},
      {GL_DEPTH_BITS, 24, 32}, {GL_STENCIL_BITS, 0, 0}, {GL_ACCUM_RED_BITS, 0, 0},
  };
  for (const Case& c : cases) {
    GLint bits = -1;
    glGetIntegerv(c.query, &bits);
    EXPECT_GE(bits, c.least) << c.query;
    EXPECT_LE(bits, c.most) << c.query;
  }
}

// A drawable larger than the GL can make: no window, and one line saying so.
TEST(OffscreenWindow, ADrawableTooLargeGivesNoWindowAndOneLine) {
  std::string failure;
  const platform::WindowRequest request{"too large", 1 << 20, 1 << 20,
                                        platform::WindowMode::Offscreen, {}};
  const std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(failure.rfind("cannot create the window: ", 0), 0u) << failure;
  EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
}

}  // namespace
