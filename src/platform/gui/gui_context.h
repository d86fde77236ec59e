#pragma once
// What the interface keeps between calls (inside platform/ui only): the backend's state, the
// fonts and the layout bookkeeping of the frame being built.

#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/gui_fonts.h"

struct SDL_Window;

namespace kel::gui {

struct GuiContext {
  bool running = false;
  bool headless = false;
  SDL_Window* window = nullptr;
  GuiFonts fonts;
  bool pointer_from_touch = false;  // the pointer followed a finger, last seen with the mouse here
  Vec2 mouse_at_touch{0.0f};

  // The frame being built.
  bool in_frame = false;
  int areas_open = 0;
  int scroll_views_open = 0;
  bool in_row = false;
  bool row_first = true;     // the next control in the row is its first
  bool row_flexible = false; // a flexible space came before the next control
  bool row_after_flexible = false;
  unsigned row_index = 0;    // rows begun this frame, naming their stored widths
  float flexible_min_x = 0, flexible_max_x = 0;
  float scroll_start_y = 0, scroll_y = 0;  // the open scroll view's first line and offset

  struct Placed {
    std::string text;
    Rect rect;
  };
  std::vector<Placed> placed;       // this frame's controls
  std::vector<Placed> last_placed;  // the last built frame's
};

GuiContext& Context();

/// The shown part of an interface name: the text before "##".
std::string_view ShownText(std::string_view name);

}  // namespace kel::gui
