#pragma once
// The few X calls the window tests make, kept apart (Xlib's macros clash with GoogleTest's names).

#include <string>
#include <vector>

namespace test {

/// Whether a connection to the display $DISPLAY names can be opened.
bool XDisplayOpens();
/// The viewable top-level window titled `title`, waited for up to `seconds`; 0 when none appears.
unsigned long FindXWindow(const std::string& title, double seconds);
/// What the window shows now, as RGB rows from the top; false when it cannot be read.
bool GrabXWindow(unsigned long window, int& width, int& height, std::vector<unsigned char>& rgb);
/// Asks the window to close, as a window manager's close button does.
void CloseXWindow(unsigned long window);

}  // namespace test
