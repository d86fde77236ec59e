#pragma once
// What the input layer knows of an on-screen element: its rectangle. A replay presses an element
// by its object's path at the centre of this rectangle; the interface's rectangles provide it.

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

/// A rectangle in screen pixels, origin at the bottom left, y up.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// True when `p` lies inside: the left and bottom edges belong to the rectangle, the right and
  /// top edges to its neighbours, so two touching rectangles never both hold a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

/// A component with a place on the screen.
class ScreenTarget : public Component {
 public:
  /// The element's rectangle on the screen now, in pixels from the bottom left.
  virtual Rect ScreenRect() const = 0;
};

}  // namespace kel
