/*
 * Gives the window tests a way to find a window by title, read its pixels and ask it to close,
 * using plain Xlib. Each call opens its own connection through Open() and closes it before
 * returning, so no display handle is shared and callers keep only the window id. A window may
 * vanish between two calls, so errors are swallowed and each function judges success by what Xlib
 * returns.
 */
#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace test {
namespace {

// A window can go away between listing it and asking for its name (the previous test's game
// closing): Xlib's default handler would end the whole test program for that.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Display* Open() {
  // The handler belongs to the whole process, not to one connection, so it stays installed after
  // the display is closed.
  XSetErrorHandler(IgnoreXError);
  return XOpenDisplay(nullptr);
}

}  // namespace

bool XDisplayOpens() {
  Display* d = Open();
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

// Searches only the direct children of the root window and stops at the first match. With
// `seconds` at zero or below the loop body never runs, so the result is 0 even if the window
// exists.
unsigned long FindXWindow(const std::string& title, double seconds) {
  Display* d = Open();
  if (!d) return 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Window found = 0;
  while (!found && std::chrono::steady_clock::now() < until) {
    Window root_ret, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n && !found; ++i) {
        // WM_NAME as its bytes, whether it is typed STRING or UTF8_STRING (a message box's is).
        XTextProperty name{};
        XWindowAttributes attr;
        if (XGetWMName(d, children[i], &name) && name.value) {
          const std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
          // Only format 8 makes nitems a byte count, so other formats cannot match. The map state
          // is asked for last, just for a window whose title fits.
          if (name.format == 8 && title == text && XGetWindowAttributes(d, children[i], &attr) &&
              attr.map_state == IsViewable)
            found = children[i];
          XFree(name.value);
        }
      }
      if (children) XFree(children);
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(d);
  return found;
}

bool GrabXWindow(unsigned long window, int& width, int& height, std::vector<unsigned char>& rgb) {
  Display* d = Open();
  if (!d) return false;
  XWindowAttributes attr;
  XImage* img = nullptr;
  if (XGetWindowAttributes(d, window, &attr))
    img = XGetImage(d, window, 0, 0, static_cast<unsigned>(attr.width), static_cast<unsigned>(attr.height), AllPlanes,
                    ZPixmap);
  const bool ok = img != nullptr;
  if (ok) {
    width = attr.width;
    height = attr.height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long px = XGetPixel(img, x, y);
        unsigned char* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        // Masking and then shifting by the mask's trailing zeros brings a channel down to bit 0:
        // with a red mask of 0xff0000, pixel 0x336699 gives 0x336699 & 0xff0000 = 0x330000,
        // shifted by 16 to 0x33.
        out[0] = static_cast<unsigned char>((px & img->red_mask) >> __builtin_ctzl(img->red_mask));
        out[1] = static_cast<unsigned char>((px & img->green_mask) >> __builtin_ctzl(img->green_mask));
        out[2] = static_cast<unsigned char>((px & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
      }
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return ok;
}

void CloseXWindow(unsigned long window) {
  Display* d = Open();
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  // Closing the connection also flushes the queued event to the server.
  XCloseDisplay(d);
}

}  // namespace test
