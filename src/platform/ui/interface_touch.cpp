/*
 * Matches the frame's touches to the joysticks and buttons that have joined. A touch that begins
 * first claims controls under it, and the same pass then steers, presses or releases whatever its
 * id holds, so a tap already acts in the frame it lands. A joystick stores its own finger, while
 * button holds live in _held. After the touches, a sweep frees controls whose finger is no longer
 * reported, and finished holds are erased last.
 */
#include "platform/ui/interface_touch.h"

#include <algorithm>

#include "platform/input/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_rect.h"

namespace kel {
namespace {

// Also drops references that have gone null, so each Add or Remove tidies the list. Add calls it
// first, which keeps a control that joins twice from being listed twice.
template <class T>
void Erase(std::vector<Ref<T>>& list, const T& item) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r.Get() == &item || !r; }),
             list.end());
}

bool Over(const Component& c, Vec2 p, Rect* rect_out = nullptr) {
  const UiRect* rect = c.Owner().GetComponent<UiRect>();
  if (!rect) return false;
  const Rect r = rect->ScreenRect();
  if (rect_out) *rect_out = r;
  return r.Contains(p);
}

// In a 200 x 100 rectangle the radius is 50: a finger 30 right of and 40 above the centre gives
// (0.6, 0.8), and one 100 to the right gives (2, 0), shortened to (1, 0). The floor of 1 keeps an
// empty rectangle from dividing by zero.
void Steer(Joystick& j, Vec2 p) {
  const UiRect* rect = j.Owner().GetComponent<UiRect>();
  if (!rect) return;
  const Rect r = rect->ScreenRect();
  const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
  Vec2 v = (p - r.Center()) / radius;
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  j.SetValues(v.x, v.y);
}

}  // namespace

void InterfaceTouch::Add(Joystick& joystick) {
  Erase(_joysticks, joystick);
  _joysticks.emplace_back(&joystick);
}
void InterfaceTouch::Remove(Joystick& joystick) { Erase(_joysticks, joystick); }
void InterfaceTouch::Add(Button& button) {
  Erase(_buttons, button);
  _buttons.emplace_back(&button);
}
void InterfaceTouch::Remove(Button& button) {
  Erase(_buttons, button);
  _held.erase(std::remove_if(_held.begin(), _held.end(), [&](const Held& h) { return h.button.Get() == &button; }),
              _held.end());
}

void InterfaceTouch::AfterInput(float /*dt*/) {
  const InputState& input = _scene->System<InputState>();
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.phase == TouchPhase::began) {
      for (const Ref<Joystick>& ref : _joysticks) {
        Joystick* j = ref.Get();
        // A stick that already has a finger is passed over, so a second touch cannot steal it. The
        // break gives one finger at most one stick: the first free match in joining order.
        if (j && j->IsActiveAndEnabled() && j->Finger() < 0 && Over(*j, t.position)) {
          j->SetFinger(t.id);
          break;
        }
      }
      for (const Ref<Button>& ref : _buttons) {
        Button* b = ref.Get();
        // There is no break here, so overlapping buttons are all held by the same finger.
        if (b && b->IsActiveAndEnabled() && b->interactable && Over(*b, t.position)) _held.push_back({ref, t.id});
      }
    }
    for (const Ref<Joystick>& ref : _joysticks) {
      Joystick* j = ref.Get();
      if (!j || j->Finger() != t.id) continue;
      if (t.phase == TouchPhase::ended) {
        j->SetFinger(-1);
        j->Release();
      } else {
        Steer(*j, t.position);
      }
    }
    for (Held& h : _held) {
      if (h.finger != t.id) continue;
      // Sliding off only clears the pressed look. The hold stays, so sliding back presses the
      // button again.
      if (Button* b = h.button.Get()) b->SetPressed(t.phase != TouchPhase::ended && Over(*b, t.position));
      // The hold is only marked here, because erasing it would invalidate the running loop.
      if (t.phase == TouchPhase::ended) h.finger = -1;
    }
  }
  // A finger that vanished without an end (the state was replaced) lets go too.
  for (const Ref<Joystick>& ref : _joysticks) {
    Joystick* j = ref.Get();
    if (!j || j->Finger() < 0) continue;
    bool present = false;
    for (int i = 0; i < input.TouchCount(); ++i) present = present || input.GetTouch(i).id == j->Finger();
    if (!present) {
      j->SetFinger(-1);
      j->Release();
    }
  }
  for (Held& h : _held) {
    bool present = false;
    for (int i = 0; i < input.TouchCount(); ++i) present = present || input.GetTouch(i).id == h.finger;
    if (!present) h.finger = -1;
    if (h.finger < 0)
      if (Button* b = h.button.Get()) b->SetPressed(false);
  }
  _held.erase(std::remove_if(_held.begin(), _held.end(), [](const Held& h) { return h.finger < 0 || !h.button; }),
              _held.end());
}

}  // namespace kel
