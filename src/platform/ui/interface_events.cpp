/*
 * Follows one pointer, a finger or the left mouse button, from press to release and turns it into
 * a selection and clicks. AfterInput drives it all: Press remembers the button under the pointer,
 * Release clicks it, and both find it through HitTest on the laid-out elements.
 */
#include "platform/ui/interface_events.h"

#include "platform/input/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/interface_layout.h"
#include "platform/ui/screen_overlay.h"
#include "platform/ui/ui_rect.h"

namespace kel {
namespace {

const Touch* FindTouch(const InputState& input, int32_t id) {
  for (int i = 0; i < input.TouchCount(); ++i) {
    if (input.GetTouch(i).id == id) return &input.GetTouch(i);
  }
  return nullptr;
}

}  // namespace

SceneObject* InterfaceEvents::Selected() const {
  SceneObject* s = _selected.Get();
  return s && s->IsShown() ? s : nullptr;
}

UiRect* InterfaceEvents::HitTest(Vec2 point) const {
  const std::vector<InterfaceLayout::Element>& elements = _scene.System<InterfaceLayout>().Compute();
  // Goes backwards because later elements lie on top, so the first match is the topmost.
  for (size_t i = elements.size(); i-- > 0;) {
    const InterfaceLayout::Element& e = elements[i];
    if (e.rect->raycast_target && e.screen.Contains(point)) return e.rect;
  }
  return nullptr;
}

Button* InterfaceEvents::ButtonAt(Vec2 at) const {
  UiRect* hit = HitTest(at);
  if (!hit) return nullptr;
  // The target hit may be a label or picture inside the button, so the search goes up through the
  // parents. A target with no button above it still blocks whatever lies beneath.
  Button* button = hit->Owner().GetComponentInParent<Button>();
  if (!button || !button->IsActiveAndEnabled() || !button->interactable) return nullptr;
  return button;
}

void InterfaceEvents::Press(Vec2 at) {
  Button* button = ButtonAt(at);
  _pressed = button;
  _selected = button ? &button->Owner() : nullptr;
}

void InterfaceEvents::Release(Vec2 at) {
  Button* pressed = _pressed.Get();
  // The press is cleared before Click runs, so code called from there finds no press in progress.
  // Sliding off the button before letting go gives no click.
  _pressed.Reset();
  _pointer = Pointer::none;
  if (pressed && ButtonAt(at) == pressed) pressed->Click();
}

void InterfaceEvents::AfterInput(float) {
  const InputState& input = _scene.System<InputState>();
  // Forgets a hidden selection for good; otherwise it would come back when the object is shown
  // again.
  if (_selected.Get() && !_selected->IsShown()) _selected.Reset();

  // Presses and releases follow one pointer: the finger that went down first, else the left mouse
  // button while no finger is down.
  if (_pointer == Pointer::none) {
    if (input.TouchCount() > 0 && input.GetTouch(0).phase == TouchPhase::began) {
      _pointer = Pointer::touch;
      _touch_id = input.GetTouch(0).id;
      _last = input.GetTouch(0).position;
      Press(_last);
    } else if (input.TouchCount() == 0 && input.MouseWentDown(MouseButton::left)) {
      _pointer = Pointer::mouse;
      _last = input.MousePosition();
      Press(_last);
    }
  }
  // Not an else of the block above, so a mouse press and release within one frame still click.
  if (_pointer == Pointer::touch) {
    const Touch* t = FindTouch(input, _touch_id);
    if (t) _last = t->position;
    // A finger that has vanished from the input counts as lifted at its last known position.
    if (!t || t->phase == TouchPhase::ended) Release(_last);
  } else if (_pointer == Pointer::mouse) {
    _last = input.MousePosition();
    if (!input.MouseHeld(MouseButton::left)) Release(_last);
  }

  // Code-drawn interface (a settings panel) holds the pointer too; its owner reads the touch.
  const ScreenOverlay* overlay = _scene.FindSystem<ScreenOverlay>();
  const auto over = [&](Vec2 p) { return HitTest(p) != nullptr || (overlay && overlay->Hit(p)); };
  if (input.TouchCount() > 0) {
    _over = over(input.GetTouch(0).position);
  } else if (input.MouseHeld(MouseButton::left) || input.MouseWentUp(MouseButton::left)) {
    // The frame of the release still counts as over the interface, though the button is no longer
    // held.
    _over = over(input.MousePosition());
  } else {
    _over = false;
  }
}

}  // namespace kel
