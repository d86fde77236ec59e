#pragma once
// The immediate-mode interface as the game sees it: calls made from a pass (see GuiPasses) lay
// out and draw this frame's developer windows. Coordinates are interface pixels with the origin at
// the top left, y down (input positions, with the origin at the bottom left, must be flipped).
// Outside a pass every call does nothing and every query answers "nothing".

#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/debug_draw.h"

namespace kel::gui {

/// A rectangle in interface pixels: x, y of its top-left corner, then its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  /// True for points on its left and top edges and inside it (not on its right and bottom edges).
  bool Contains(Vec2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

/// Font size of the skin's text when a style asks for none (pixels).
inline constexpr int kSkinFontSize = 18;

/// How a label, button or toggle writes its text.
struct TextStyle {
  int font_size = kSkinFontSize;  // pixels
  Color color{1, 1, 1, 1};
  bool operator==(const TextStyle&) const = default;
};

/// The skin's styles (the look every control has unless told otherwise).
TextStyle SkinLabel();
TextStyle SkinButton();
TextStyle SkinToggle();

/// True inside a pass, while a frame is being built.
bool InFrame();
/// The size of the interface (the screen) in pixels; (0, 0) outside a frame.
Vec2 DisplaySize();

/// An empty box drawn over `rect`, behind every window.
void Box(const Rect& rect);
/// Begins a borderless, transparent layout area at `rect`; controls flow down from its top left.
/// `name` identifies it (text after "##" is not shown but tells equal names apart).
void BeginArea(std::string_view name, const Rect& rect);
void EndArea();

/// Begins a view that scrolls its content vertically, filling the area's width and its height
/// but `footer_height` (left for what follows it). `scroll` is the offset asked for; the offset
/// used, held within the content, is returned. The mouse wheel scrolls it too.
Vec2 BeginScrollView(Vec2 scroll, float footer_height);
void EndScrollView();

/// Lays the controls between BeginRow and EndRow side by side.
void BeginRow();
void EndRow();
/// Inside a row: the controls after it are pushed to the row's right end.
void FlexibleSpace();

/// A label of `text`, wrapped at the area's right edge.
void Label(std::string_view text, const TextStyle& style);
/// A button of a fixed size; true in the frame it is clicked (released over it after a press on it).
bool Button(std::string_view text, const TextStyle& style, float width, float height);
/// A check box with `text` of a fixed size; returns the value after this frame's clicks.
bool Toggle(bool value, std::string_view text, const TextStyle& style, float width, float height);

/// Where the last built frame placed the control or area whose shown text is `text` (the first
/// one when several share it); false when it had none. For scripted input and tests.
bool LastRect(std::string_view text, Rect& out);

}  // namespace kel::gui
