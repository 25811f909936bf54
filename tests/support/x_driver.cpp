/*
 * Sends requests for one window over its own X connection and reads the server's answers back.
 * waitForWindow chooses the window, so it has to succeed before the methods that act on that
 * window are used. Input, resize, map and focus requests may wait in Xlib's buffer until sync() or
 * a call that needs a reply sends them. Protocol errors come back asynchronously to a handler that
 * keeps the count and the first message in process-wide variables, which all drivers in the
 * process share.
 */
#include "support/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

// Xlib reports protocol errors through one process-wide handler; count them
// instead of letting Xlib end the test.
int protocolErrors = 0;
// Set only when the count goes from 0 to 1, so later errors, often consequences of the first, do
// not replace it.
std::string firstProtocolError;

// Xlib ignores the returned value; what matters is that the handler returns, as the default one
// ends the process.
int countError(Display* display, XErrorEvent* error) {
  if (protocolErrors++ == 0) {
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    firstProtocolError = std::string(text) + " (request " + std::to_string(error->request_code) +
                         ", resource " + std::to_string(error->resourceid) + ")";
  }
  return 0;
}

// The title in WM_NAME, or in _NET_WM_NAME alone as some programs (Weston's
// output window) set it.
bool hasTitle(Display* display, Window window, const std::string& title) {
  // The second property is read only when WM_NAME is missing: a window whose WM_NAME differs does
  // not match, whatever its _NET_WM_NAME says.
  XTextProperty name{};
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  if (!XGetWMName(display, window, &name) && !XGetTextProperty(display, window, &name, netName))
    return false;
  const bool same = name.value && title == reinterpret_cast<const char*>(name.value);
  if (name.value) XFree(name.value);
  return same;
}

}  // namespace

XDriver::XDriver(const std::string& displayName) {
  display = XOpenDisplay(displayName.c_str());
  if (!display) throw std::runtime_error("cannot open display " + displayName);
  XSetErrorHandler(countError);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor))
    throw std::runtime_error("the X server has no XTest extension");
}

XDriver::~XDriver() {
  if (display) XCloseDisplay(display);
}

// Searches depth first, because a window manager may have put the client's window inside a frame
// of its own. A child with the right title that is not viewable does not match, but its own
// children are still searched. Returns 0 when nothing matches or when the parent has vanished and
// cannot be queried.
unsigned long XDriver::findWindow(unsigned long parent, const std::string& title) {
  Window root = 0, parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (hasTitle(display, children[i], title) &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
    else
      found = findWindow(children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// Each poll searches the whole tree anew, and 100 polls wait about a second in all. With polls at
// 0 it returns false without looking; after a failed search the driven window is 0, even if an
// earlier call had found one.
bool XDriver::waitForWindow(const std::string& title, int polls) {
  for (int i = 0; i < polls; ++i) {
    window = findWindow(DefaultRootWindow(display), title);
    if (window) {
      // Windows that vanish while the tree is searched cause errors that
      // are no fault of anyone's: count only those that follow.
      sync();
      protocolErrors = 0;
      firstProtocolError.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The last argument of the XTest calls is a delay in milliseconds, and CurrentTime is 0, so the
// event is due at once.
void XDriver::pressKey(uint8_t keycode) { XTestFakeKeyEvent(display, keycode, True, CurrentTime); }

void XDriver::releaseKey(uint8_t keycode) { XTestFakeKeyEvent(display, keycode, False, CurrentTime); }

void XDriver::movePointer(int x, int y) {
  // With None as the source window the pointer moves wherever it was, and the four zeros that
  // describe a source rectangle have no effect.
  XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
}

bool XDriver::pointerShows() {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error))
    throw std::runtime_error("the X server has no XFixes extension");
  // This is the cursor displayed at the moment, whichever window set it, so the pointer must
  // already be over the window in question.
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) throw std::runtime_error("the X server gave no cursor image");
  bool shows = false;
  const size_t pixels = static_cast<size_t>(image->width) * image->height;
  // ARGB in the low 32 bits of each unsigned long.
  for (size_t i = 0; i < pixels && !shows; ++i) shows = ((image->pixels[i] >> 24) & 0xFF) != 0;
  XFree(image);
  return shows;
}

void XDriver::click() {
  XTestFakeButtonEvent(display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
}

void XDriver::pressButton(unsigned button) { XTestFakeButtonEvent(display, button, True, CurrentTime); }

void XDriver::releaseButton(unsigned button) {
  XTestFakeButtonEvent(display, button, False, CurrentTime);
}

void XDriver::resize(uint32_t width, uint32_t height) {
  // Zero would be a BadValue error, so each side is raised to 1 by itself: 0 x 600 becomes 1 x
  // 600.
  XResizeWindow(display, window, width ? width : 1, height ? height : 1);
}

// Only the client is told: the server's window keeps its size, so clientSize() still gives the
// real one. The position is copied from the window so that the event reports a change of size
// alone.
void XDriver::announceSize(uint32_t width, uint32_t height) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XEvent event = {};
  event.xconfigure.type = ConfigureNotify;
  event.xconfigure.display = display;
  event.xconfigure.event = window;
  event.xconfigure.window = window;
  event.xconfigure.x = attributes.x;
  event.xconfigure.y = attributes.y;
  event.xconfigure.width = static_cast<int>(width);
  event.xconfigure.height = static_cast<int>(height);
  XSendEvent(display, window, False, StructureNotifyMask, &event);
}

void XDriver::minimise() {
  XIconifyWindow(display, window, DefaultScreen(display));
  // With no window manager to act on the iconify request, this is what takes the window off the
  // screen; restore() maps it again.
  XUnmapWindow(display, window);
}

void XDriver::restore() {
  XMapWindow(display, window);
}

void XDriver::focusWindow() {
  // Focus can only go to a viewable window: wait for the map to take effect.
  sync();
  // If the window later stops being viewable, RevertToPointerRoot hands the focus to whichever
  // window is under the pointer.
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
}

void XDriver::focusElsewhere() {
  // The root window is always viewable, so there is no map to wait for here.
  XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
}

// This only asks: the client decides whether to close. With an empty event mask the message goes
// to the client that created the window.
void XDriver::requestClose() {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

// The key code gets a single symbol in place of its whole list. The map belongs to the server, so
// the change reaches its other clients too.
void XDriver::mapKeycode(uint8_t keycode, unsigned long keysym) {
  KeySym symbols[1] = {static_cast<KeySym>(keysym)};
  XChangeKeyboardMapping(display, keycode, 1, symbols, 1);
}

// Returns 0, which is no valid key code, when no key has the symbol.
uint8_t XDriver::keycodeOf(unsigned long keysym) {
  return XKeysymToKeycode(display, static_cast<KeySym>(keysym));
}

// The round trip also brings in the errors of earlier requests, so call this before reading
// errors() or firstError().
void XDriver::sync() { XSync(display, False); }

std::string XDriver::focusAndWindowsTitled(const std::string& title) {
  const auto hex = [](unsigned long id) {
    // Enough for "0x", the 16 digits of a 64-bit id and the ending zero, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return std::string(text);
  };
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  std::string report = "the keyboard focus is on " +
                       (focus == PointerRoot ? std::string("the pointer's root")
                                             : focus == None ? std::string("no window") : hex(focus)) +
                       ", the driven window is " + hex(window) + "; top-level windows titled '" +
                       title + "':";
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Looks at the root's direct children only, unlike findWindow, and lists windows that are not
  // viewable as well. An entry reads like " 0x200001 800x600+10+20 (not viewable);".
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!hasTitle(display, children[i], title) ||
          !XGetWindowAttributes(display, children[i], &attributes))
        continue;
      report += " " + hex(children[i]) + " " + std::to_string(attributes.width) + "x" +
                std::to_string(attributes.height) + "+" + std::to_string(attributes.x) + "+" +
                std::to_string(attributes.y) +
                (attributes.map_state == IsViewable ? "" : " (not viewable)") + ";";
    }
  }
  if (children) XFree(children);
  return report;
}

void XDriver::clientSize(int& width, int& height) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  width = attributes.width;
  height = attributes.height;
}

bool XDriver::viewable() {
  XWindowAttributes attributes;
  // IsViewable needs every ancestor to be mapped too, so a mapped window inside an unmapped frame
  // gives false.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

WindowPicture XDriver::capture() {
  int width = 0, height = 0;
  clientSize(width, height);
  // Fails when the window is not viewable, or has shrunk since its size was read; the handler lets
  // the call return null, and the error is counted.
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  WindowPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.reserve(static_cast<size_t>(width) * height);
  // Row by row, as WindowPicture::at expects: in a picture 800 wide, x 2 and y 1 is element 802.
  // The mask drops what lies above the colour, so 0xFF336699 is kept as 0x336699.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.rgb.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return picture;
}

int XDriver::errors() const { return protocolErrors; }

std::string XDriver::firstError() const { return firstProtocolError; }

}  // namespace test_support
