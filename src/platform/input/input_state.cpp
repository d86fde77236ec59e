/*
 * Keeps one frame's touches, mouse buttons and keys, and turns raw events into per-frame phases
 * and flags. BeginFrame must run before a frame's events, since it clears the old flags and moves
 * touches on. Touches sit packed at the front of an array, with a parallel array marking lifts to
 * report one frame late.
 */
#include "platform/input/input_state.h"

namespace kel {

const Touch& InputState::GetTouch(int index) const {
  // Returned for a bad index. It has id 0 and phase `began`, so readers must go by TouchCount() to
  // tell it from a real touch.
  static const Touch kNone{};
  if (index < 0 || index >= _touch_count) return kNone;
  return _touches[static_cast<size_t>(index)];
}

// Skips ended touches, so an id lifted and reused within one frame gets a new entry.
int InputState::Find(int32_t id) const {
  for (int i = 0; i < _touch_count; ++i) {
    if (_touches[static_cast<size_t>(i)].id == id && _touches[static_cast<size_t>(i)].phase != TouchPhase::ended)
      return i;
  }
  return -1;
}

void InputState::BeginFrame() {
  // Packs the survivors in order. For example, ended, moved and began with a pending lift become
  // stationary and ended, with a count of 2.
  int kept = 0;
  for (int i = 0; i < _touch_count; ++i) {
    Touch t = _touches[static_cast<size_t>(i)];
    bool lift = _lift_pending[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::ended) continue;
    t.phase = lift ? TouchPhase::ended : TouchPhase::stationary;
    _touches[static_cast<size_t>(kept)] = t;
    _lift_pending[static_cast<size_t>(kept)] = false;
    ++kept;
  }
  _touch_count = kept;
  _mouse_down.fill(false);
  _mouse_up.fill(false);
  _key_down.fill(false);
}

void InputState::TouchDown(int32_t id, Vec2 position) {
  if (int i = Find(id); i >= 0) {
    TouchMove(id, position);
    return;
  }
  // An extra finger is dropped, and its later moves and lift find no id and do nothing. Ended
  // touches still hold a slot until BeginFrame.
  if (_touch_count >= kMaxTouches) return;
  const size_t i = static_cast<size_t>(_touch_count++);
  _touches[i] = Touch{id, position, TouchPhase::began};
  _lift_pending[i] = false;
}

void InputState::TouchMove(int32_t id, Vec2 position) {
  const int i = Find(id);
  if (i < 0) return;
  Touch& t = _touches[static_cast<size_t>(i)];
  if (t.position == position) return;
  t.position = position;
  if (t.phase != TouchPhase::began) t.phase = TouchPhase::moved;
}

void InputState::TouchUp(int32_t id, Vec2 position) {
  const int i = Find(id);
  if (i < 0) return;
  Touch& t = _touches[static_cast<size_t>(i)];
  t.position = position;
  if (t.phase == TouchPhase::began) {
    // Not seen by any frame yet: keep it down for this frame and report the lift in the next.
    _lift_pending[static_cast<size_t>(i)] = true;
  } else {
    t.phase = TouchPhase::ended;
  }
}

void InputState::SetTouches(const Touch* touches, int count) {
  if (count < 0) count = 0;
  if (count > kMaxTouches) count = kMaxTouches;
  for (int i = 0; i < count; ++i) {
    _touches[static_cast<size_t>(i)] = touches[i];
    _lift_pending[static_cast<size_t>(i)] = false;
  }
  _touch_count = count;
}

void InputState::MouseButtonEvent(MouseButton b, bool down) {
  const size_t i = Index(b);
  if (i >= _mouse_held.size()) return;
  // Flags a change of state, so repeated down events while held add nothing.
  if (down && !_mouse_held[i]) _mouse_down[i] = true;
  if (!down && _mouse_held[i]) _mouse_up[i] = true;
  _mouse_held[i] = down;
}

void InputState::KeyEvent(Key k, bool down) {
  const size_t i = static_cast<size_t>(k);
  if (i >= _key_held.size()) return;
  if (down && !_key_held[i]) _key_down[i] = true;
  _key_held[i] = down;
}

void InputState::ReleaseAll() {
  for (int i = 0; i < _touch_count; ++i) {
    Touch& t = _touches[static_cast<size_t>(i)];
    // Follows TouchUp's rule, so a touch that just began is still seen before it ends.
    if (t.phase == TouchPhase::began) _lift_pending[static_cast<size_t>(i)] = true;
    else t.phase = TouchPhase::ended;
  }
  for (size_t i = 0; i < _mouse_held.size(); ++i) {
    if (_mouse_held[i]) _mouse_up[i] = true;
    _mouse_held[i] = false;
  }
  _key_held.fill(false);
}

}  // namespace kel
