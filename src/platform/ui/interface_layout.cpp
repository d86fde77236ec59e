/*
 * Keeps a flat list of the live interface elements and places each one on the screen. Compute
 * calls Rebuild only when one of four change counters has moved, but works out the rectangles on
 * every call. The reference it returns is to the shared list, which the next Compute overwrites.
 */
#include "platform/ui/interface_layout.h"

#include <algorithm>
#include <utility>

#include "platform/input/input_state.h"
#include "platform/scene/component_list.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace kel {
namespace {

template <class T>
T* LivePart(const SceneObject& o) {
  T* part = o.GetComponent<T>();
  return part && part->IsActiveAndEnabled() ? part : nullptr;
}

}  // namespace

const std::vector<InterfaceLayout::Element>& InterfaceLayout::Compute() {
  return Compute(_scene.System<InputState>().ScreenSize());
}

const std::vector<InterfaceLayout::Element>& InterfaceLayout::Compute(Vec2 screen) {
  auto& rects = _scene.System<ComponentList<UiRect>>();
  // Elements hold plain pointers to their rectangle, image, joystick and label, so a change in any
  // of the four lists must lead to a rebuild before those pointers are used.
  const uint64_t seen[4] = {rects.Generation(), _scene.System<ComponentList<Image>>().Changes(),
                            _scene.System<ComponentList<Joystick>>().Changes(),
                            _scene.System<ComponentList<TextLabel>>().Changes()};
  if (!std::equal(seen, seen + 4, _seen)) {
    std::copy(seen, seen + 4, _seen);
    Rebuild();
  }
  // Relies on parents standing before their children: a parent's screen rectangle is already the
  // new one when a child reads it.
  for (Element& e : _elements) {
    Rect parent{0.0f, 0.0f, screen.x, screen.y};
    if (e.parent >= 0) parent = _elements[static_cast<size_t>(e.parent)].screen;
    else if (const UiRect* outer = e.outer_parent.Get()) parent = outer->ScreenRectFor(screen);
    e.screen = e.rect->PlaceIn(parent, screen);
  }
  return _elements;
}

// Made again only when the elements or their parts change: the casts of GetComponent run here,
// never in a frame that changed nothing.
void InterfaceLayout::Rebuild() {
  const std::vector<UiRect*>& rects = _scene.System<ComponentList<UiRect>>().InHierarchyOrder();
  // Pairs of rectangle and position, sorted by address, let each parent be found by binary search
  // instead of a scan of the whole list.
  std::vector<std::pair<const UiRect*, int32_t>> index;
  index.reserve(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) index.emplace_back(rects[i], static_cast<int32_t>(i));
  std::sort(index.begin(), index.end());
  _elements.clear();
  for (UiRect* rect : rects) {
    const SceneObject& o = rect->Owner();
    Element e;
    e.rect = rect;
    e.image = LivePart<Image>(o);
    e.joystick = LivePart<Joystick>(o);
    e.label = LivePart<TextLabel>(o);
    // The parent is the nearest ancestor with a rectangle, live or not (as ScreenRectFor finds it).
    for (const SceneObject* up = o.Parent(); up; up = up->Parent()) {
      if (UiRect* p = up->GetComponent<UiRect>()) {
        // Positions start at 0, so the pair with -1 sorts just before the real entry for p and
        // lower_bound lands on that entry if there is one.
        const auto it = std::lower_bound(index.begin(), index.end(), std::pair<const UiRect*, int32_t>(p, -1));
        if (it != index.end() && it->first == p) e.parent = it->second;
        else e.outer_parent = p;
        break;
      }
    }
    _elements.push_back(std::move(e));
  }
}

}  // namespace kel
