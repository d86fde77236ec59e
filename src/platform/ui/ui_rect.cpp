#include "platform/ui/ui_rect.h"

#include <algorithm>

#include "platform/input/input_state.h"
#include "platform/scene/scene.h"

namespace kel {

float UiRect::Scale() const {
  const Vec2 screen = GetScene().System<InputState>().ScreenSize();
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

Rect UiRect::ScreenRect() const {
  Rect parent;
  const Vec2 screen = GetScene().System<InputState>().ScreenSize();
  parent.width = screen.x;
  parent.height = screen.y;
  for (Transform* t = transform().Parent(); t; t = t->Parent()) {
    if (const UiRect* up = t->Owner().GetComponent<UiRect>()) {
      parent = up->ScreenRect();
      break;
    }
  }
  const float scale = Scale();
  const Vec2 lo(parent.x + parent.width * anchor_min.x, parent.y + parent.height * anchor_min.y);
  const Vec2 hi(parent.x + parent.width * anchor_max.x, parent.y + parent.height * anchor_max.y);
  Rect r;
  r.width = std::max(0.0f, hi.x - lo.x + size.x * scale);
  r.height = std::max(0.0f, hi.y - lo.y + size.y * scale);
  const Vec2 pivot_at = lo + (hi - lo) * pivot + position * scale;
  r.x = pivot_at.x - r.width * pivot.x;
  r.y = pivot_at.y - r.height * pivot.y;
  return r;
}

}  // namespace kel
