#pragma once
// Where an interface element stands on the screen. Layout is done against a 1080 x 1920
// reference screen: sizes and offsets are reference pixels, scaled to the real screen by
// min(width / 1080, height / 1920); anchors are fractions of the parent's rectangle (the
// nearest shown ancestor with a UiRect, else the whole screen).

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

/// A rectangle in screen pixels, origin at the bottom left.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// An element's layout. Its corners sit at the parent's anchor_min and anchor_max points, the
/// rectangle then grows by `size` and its pivot point moves by `position` (reference pixels).
class UiRect : public Component {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100.0f, 100.0f};
  Vec2 position{0.0f, 0.0f};
  /// Whether pointer tests (touches over the interface) see this element.
  bool raycast_target = true;

  /// The rectangle on the screen, in pixels from the bottom left.
  Rect ScreenRect() const;
  /// Reference pixels to screen pixels for the scene's current screen size.
  float Scale() const;
};

}  // namespace kel
