/*
 * Turns an element's anchors, pivot, size and position into a rectangle in screen pixels.
 * ScreenRect takes the screen size from the input state, ScreenRectFor climbs to the nearest
 * ancestor with a UiRect and recurses, and PlaceIn does the arithmetic at each level on the way
 * back. No result is kept, so a query walks the ancestors afresh.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_state.h"
#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"
#include "platform/ui/interface_events.h"

namespace kel {
namespace {

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

float UiRect::ScaleFor(Vec2 screen) {
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

Rect UiRect::ScreenRect() const { return ScreenRectFor(GetScene().System<InputState>().ScreenSize()); }

Rect UiRect::ScreenRectFor(Vec2 screen) const {
  Rect parent{0.0f, 0.0f, screen.x, screen.y};
  for (const SceneObject* up = Owner().Parent(); up; up = up->Parent()) {
    if (const UiRect* p = up->GetComponent<UiRect>()) {
      parent = p->ScreenRectFor(screen);
      // The recursive call has already taken the higher ancestors into account.
      break;
    }
  }
  return PlaceIn(parent, screen);
}

// With the default settings on a 540 x 960 screen the scale is 0.5: both anchors fall on (270,
// 480), the extent is 50 x 50 and the lower left corner is (245, 455).
Rect UiRect::PlaceIn(const Rect& parent, Vec2 screen) const {
  const float scale = ScaleFor(screen);
  const Vec2 box_min = parent.Min() + anchor_min * Vec2(parent.width, parent.height);
  const Vec2 box_max = parent.Min() + anchor_max * Vec2(parent.width, parent.height);
  const Vec2 extent = (box_max - box_min) + size * scale;
  const Vec2 pivot_at = box_min + (box_max - box_min) * pivot + position * scale;
  const Vec2 min = pivot_at - extent * pivot;
  return Rect{min.x, min.y, extent.x, extent.y};
}

void UiRect::Wake() { GetScene().System<InterfaceEvents>(); }

bool UiRect::CheckSettings(std::string& error) {
  // This comes before the order test because comparisons with NaN are false and would pass it.
  if (!Finite(anchor_min) || !Finite(anchor_max) || !Finite(pivot) || !Finite(size) || !Finite(position)) {
    error = "every UiRect value must be a finite number";
    return false;
  }
  if (anchor_min.x > anchor_max.x || anchor_min.y > anchor_max.y) {
    error = "\"anchor_min\" must not lie right of or above \"anchor_max\"";
    return false;
  }
  return true;
}

void UiRect::OnEnable() { GetScene().System<ComponentList<UiRect>>().Join(*this); }

void UiRect::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<UiRect>>()) list->Leave(*this);
}

}  // namespace kel
