/*
 * Turns the first held touch into start, move and finish events. Tick polls through UpdateControl,
 * which compares this frame's hold with the last one's, and then raises the move itself. Offsets
 * are measured from where the finger went down, not from the previous frame.
 */
#include "worker/zub_input.h"

#include "core/zub_signals_types.h"
#include "platform/compose/container.h"
#include "platform/input/input_state.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/interface.h"

void ZUB_Input::Inject(kel::Container& c) {
  _signal = c.Resolve<kel::SignalBus>(this);
  _storage = c.Resolve<ZUB_Storage>(this);
}

void ZUB_Input::Wake() {
  // A stored 0 is what HideHint saves, so a hint dismissed once stays hidden in later runs.
  if (_storage && _storage->Load("HINT") == 0) HideHint();
}

void ZUB_Input::HideHint() {
  if (_storage) _storage->Save("HINT", 0);
  for (const auto& hint : HINT_TO_HIDE) {
    if (hint) hint->SetActive(false);
  }
}

void ZUB_Input::UpdateControl() {
  kel::Scene& scene = GetScene();
  // Leaves the hold state and the last offset as they were, so a drag under way is not finished by
  // passing over the interface.
  if (kel::SelectedObject(scene) || kel::PointerOverInterface(scene)) return;
  const kel::InputState& input = scene.System<kel::InputState>();
  // A lifted finger is still listed in the frame its lift arrives; it no longer holds the drag.
  const kel::Touch* first = nullptr;
  for (int i = 0; i < input.TouchCount() && !first; ++i) {
    if (input.GetTouch(i).phase != kel::TouchPhase::ended) first = &input.GetTouch(i);
  }
  const bool was = _control_is_mouse;
  const bool now = first != nullptr;
  _control_is_mouse = now;
  if (now) {
    _control_pos = first->position;
    _control_delta = _control_pos - _start_pos;
    // The start position still belongs to the previous drag here and is renewed only below, so the
    // first frame's offset is forced to zero.
    if (!was) _control_delta = kel::Vec2(0.0f);
  }
  if (was && !now) EVT_INPUT_FINISH.Raise();
  if (now && !was) {
    _start_pos = _control_pos;
    EVT_INPUT_START.Raise();
    if (_signal) _signal->Fire(ZUB_SignalGui(ZUB_DoGUI::close_shop));
    HideHint();
  }
}

void ZUB_Input::Tick() {
  UpdateControl();
  if (!_control_is_mouse) return;
  // A zero offset raises no move, as in the frame a drag starts.
  if (kel::Approximately(kel::Vec3(_control_delta, 0.0f), kel::Vec3(0.0f))) return;
  EVT_INPUT_MOVE.Raise(_control_delta);
}

