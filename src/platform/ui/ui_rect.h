#pragma once
// Interface layout: every interface element has a rectangle on the screen, laid out against a
// reference screen of 1080 x 1920 and scaled to the real one. See docs/interface.md.

#include "platform/input/screen_target.h"
#include "platform/math/math.h"

namespace kel {

/// The layout of one interface element. Settings: "anchor_min", "anchor_max" (fractions of the
/// parent's rectangle, (0, 0) its bottom left), "pivot" (fraction of the element's own rectangle),
/// "size" (reference pixels added to the anchors' box: the whole size when both anchors are equal),
/// "position" (reference pixels from the anchors' reference point to the pivot), "raycast_target"
/// (touches and the mouse can hit it). The parent is the nearest ancestor with a UiRect, else the
/// whole screen.
class UiRect : public ScreenTarget {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100.0f, 100.0f};
  Vec2 position{0.0f, 0.0f};
  bool raycast_target = true;

  /// Screen pixels per reference pixel for a screen of `screen` pixels: the smaller of
  /// width / 1080 and height / 1920, so the whole reference screen always fits.
  static float ScaleFor(Vec2 screen);
  /// The element's rectangle on the screen now, in pixels from the bottom left (the screen's size
  /// comes from the scene's input state).
  Rect ScreenRect() const override;
  /// The same for a screen of `screen` pixels.
  Rect ScreenRectFor(Vec2 screen) const;
  /// The element's rectangle inside its parent's rectangle `parent`, on a screen of `screen` pixels.
  Rect PlaceIn(const Rect& parent, Vec2 screen) const;

  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool CheckSettings(std::string& error) override;
};

}  // namespace kel
