#include "x_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace test {

unsigned long FindXWindow(const std::string& title, double seconds) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Window found = 0;
  while (!found && std::chrono::steady_clock::now() < until) {
    Window root_ret, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attr;
        if (XFetchName(d, children[i], &name) && name) {
          if (title == name && XGetWindowAttributes(d, children[i], &attr) && attr.map_state == IsViewable)
            found = children[i];
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(d);
  return found;
}

void CloseXWindow(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XCloseDisplay(d);
}

}  // namespace test
