#pragma once
// Drives a top-level window of another process from outside, through the X
// server: real key and pointer events (XTest), real resizes, unmapping and
// remapping, focus changes and the window manager's close request; and the
// window's picture as the server holds it (XGetImage). For the real binary
// under Xvfb.
//
// Xlib's headers stay in the .cpp: their macros (None, Bool, Status, ...)
// clash with other headers.
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace test_support {

// A window's client area read back from the X server.
struct WindowPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows from the top

  uint32_t at(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  bool operator==(const WindowPicture& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
  }
};

class XDriver {
 public:
  // Connects to the display (e.g. ":42"); throws std::runtime_error if it
  // cannot, or if the server has no XTest.
  explicit XDriver(const std::string& display);
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  // Waits until a viewable top-level window with this title exists, and
  // drives that one from then on; false if none appears within the given
  // number of polls (10 ms apart).
  bool waitForWindow(const std::string& title, int polls);

  // Key codes are X key codes, 8 to 255. Events go to the focus window.
  void pressKey(uint8_t keycode);
  void releaseKey(uint8_t keycode);
  // Moves the pointer to a position relative to the window.
  void movePointer(int x, int y);
  // The first button pressed and released where the pointer is.
  void click();
  // A pointer button pressed or released where the pointer is: 1 left, 2
  // middle, 3 right; a press of 4 or 5 is a notch of the wheel up or down.
  void pressButton(unsigned button);
  void releaseButton(unsigned button);
  // A real resize of the window to a client size of at least 1 x 1 (X has no
  // empty windows).
  void resize(uint32_t width, uint32_t height);
  // What a window manager tells a client whose window it shrank to nothing:
  // a ConfigureNotify with the given size, sent to the window.
  void announceSize(uint32_t width, uint32_t height);
  // Minimising without a window manager: the iconify request, then unmapping.
  void minimise();
  void restore();
  void focusWindow();
  void focusElsewhere();
  // The window manager's close request (WM_DELETE_WINDOW).
  void requestClose();

  // Replaces the key symbol of one key code in the server's keyboard map.
  void mapKeycode(uint8_t keycode, unsigned long keysym);
  // The key code that types `keysym` (an XK_ value of X11/keysym.h).
  uint8_t keycodeOf(unsigned long keysym);

  // Flushes everything sent so far and waits until the server has done it.
  void sync();

  // For a failure's message: the window that has the keyboard focus (where
  // pressKey's events go) beside the driven one, and every top-level window
  // with this title, as the server has them now. Another client's window
  // there (a program of another test that reached this server) takes the
  // focus from the driven one when it is shown.
  std::string focusAndWindowsTitled(const std::string& title);

  // The window's client size as the server has it now.
  void clientSize(int& width, int& height);
  // Whether the window is on screen now, as the server has it.
  bool viewable();
  // Whether the pointer shows where it is now: its cursor image (XFixes)
  // has a pixel that is not wholly transparent. Throws std::runtime_error
  // if the server has no XFixes.
  bool pointerShows();
  // The X id of the window driven, for X's command-line tools (xprop -id).
  unsigned long windowId() const { return window; }
  // The whole client area as it is on the screen now; empty when the window
  // cannot be read (not viewable).
  WindowPicture capture();
  // X protocol errors caused by our requests since the window was found.
  int errors() const;
  // What the first of them was, for a test's failure message.
  std::string firstError() const;

 private:
  unsigned long findWindow(unsigned long parent, const std::string& title);

  _XDisplay* display = nullptr;
  unsigned long window = 0;
};

}  // namespace test_support
