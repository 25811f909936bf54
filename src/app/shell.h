#pragma once
// The program's spine: the window procedure that keeps the key table and the
// viewport up to date, and the main loop. Knows the platform only through
// platform::Window, so a scripted window can drive it in tests.
#include <cstdint>
#include <functional>
#include <string>

#include "camera/camera.h"
#include "camera/camera_pointer.h"
#include "camera/key_table.h"
#include "camera/projection.h"
#include "platform/window.h"

constexpr int32_t ExitClosed = 1;  // the window was closed (or a stop signal came)
constexpr int32_t ExitFailed = 2;  // start-up failed, or the display was lost; one line on
                                   // stderr says why
constexpr int32_t MainWindowWidth = DemoWindowWidth;
constexpr int32_t MainWindowHeight = DemoWindowHeight;
extern const char* const MainWindowTitle;

// The Win32 virtual-key code of F12, the screenshot key.
constexpr uint32_t ScreenshotKey = 0x7B;
// The Win32 virtual-key code of Esc, which closes the window.
constexpr uint32_t EscapeKey = 0x1B;

// What the window procedure keeps up to date from the input events.
struct InputState {
  KeyTable keys;
  PointerInput pointer;
};

// What one pass of the loop does after handling its event.
struct FrameSteps {
  std::function<void()> drawFrame;        // draws and presents one frame
  // Moves the camera by the held keys and what the pointer did.
  std::function<void()> applyCameraKeys;
  // The screenshot key went down: the frame this pass draws is to be saved
  // (none: the key is an ordinary key).
  std::function<void()> askScreenshot = nullptr;
  // Every pass has ended, drawn or not: the loop goes on (none: nobody asks).
  std::function<void()> passEnded = nullptr;
  // Returns once the next frame may be drawn, to pace the frames (none: at
  // once, the loop never waits).
  std::function<void()> awaitFrame = nullptr;
};

// Handles one event: Close, and the KeyDown of Esc, destroy the window (the
// Destroy that follows posts the quit), Size sets the viewport, KeyDown/KeyUp
// set and clear the key's flag (codes of 256 or more are ignored), a
// PointerMotion with the left button held adds to the drag, Wheel to the
// notches; the rest go to the platform's default handling, whose result is
// returned. Handled events return 1.
int32_t windowProc(platform::Window& window, InputState& input, const platform::Event& event);

// The camera step of the demo's loop: the held keys, then what the pointer
// did since the last pass, across the window's client area.
void moveCamera(Camera& camera, InputState& input, platform::Window& window);

// Maps the window and handles the size event that showing it brings, with
// the GL context current.
void showWindow(platform::Window& window, InputState& input);

// The main loop. Every pass: while the window is there, steps.awaitFrame()
// if given; then if a stop signal has come, take it as a Close ahead of any
// waiting event; else, if an event waits, take exactly one (the Quit event
// ends the loop at once) and hand it to windowProc, and on the screenshot
// key's KeyDown run steps.askScreenshot(); then steps.drawFrame(), then
// steps.applyCameraKeys(); last steps.passEnded(). Without awaitFrame no
// timer, no sleep: it runs as fast as the frames are drawn. Once a Close is
// handled the window is gone: the passes that take the events left up to
// the quit (that of the Close included) wait for nothing, draw nothing and
// move nothing.
void runMainLoop(platform::Window& window, InputState& input, const FrameSteps& steps);

// Prints "opengl-sample: <failure>" as one line on stderr; returns ExitFailed.
int32_t reportFailure(const std::string& failure);

// For platform::WindowRequest::displayFailure: writes "opengl-sample: <what>"
// on stderr and ends the process with ExitFailed at once, without unwinding
// or running exit handlers (the display can no longer be used).
[[noreturn]] void reportDisplayFailure(const char* what);
