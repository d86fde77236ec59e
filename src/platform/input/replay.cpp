/*
 * Plays a loaded script into the scene's InputState, one frame per FeedInput call. A cursor of
 * segment and frame picks the current step; Feed turns targets into finger, mouse, button and key
 * events, spreading movement over the segment, while FeedExact reproduces a recorded frame flag by
 * flag. Feed hands presses by object path to Press, which looks the object up in the scene. A
 * fault is stored in _error and stops both the feeding and the cursor.
 */
#include "platform/input/replay.h"

#include "platform/input/input_state.h"
#include "platform/input/screen_target.h"
#include "platform/scene/load_error.h"

namespace kel {
namespace {

// Ended touches are passed over: such a finger is already lifted, so its id is free for a new
// touch.
const Touch* Held(const InputState& input, int32_t id) {
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.id == id && t.phase != TouchPhase::ended) return &t;
  }
  return nullptr;
}

/// Along the straight line from `from` to `to`, at frame `i` of `n` (the last frame lands on `to`).
Vec2 Along(Vec2 from, Vec2 to, int i, int n) {
  // Moving from x 0 to 100 over 4 frames gives 25, 50, 75 and then exactly 100, with no rounding
  // left over.
  if (i + 1 >= n) return to;
  const float t = static_cast<float>(i + 1) / static_cast<float>(n);
  return from + (to - from) * t;
}

}  // namespace

void Replay::Start(ReplayScript script) {
  _script = std::move(script);
  _segment = 0;
  _frame = 0;
  _error.clear();
  if (_script.screen) _scene.System<InputState>().SetScreenSize(*_script.screen);
}

float Replay::NextFrameDt(float fallback) const {
  // Ask before FeedInput runs for the frame: feeding a segment's last frame already moves the
  // cursor to the next segment.
  if (!Finished() && _script.segments[_segment].dt) return *_script.segments[_segment].dt;
  return _script.dt.value_or(fallback);
}

void Replay::Fail(const ReplaySegment& s, const std::string& key, const std::string& what) {
  _error = Printable(_script.file + ": at " + s.pointer + "/" + key + ": " + what);
}

void Replay::FeedInput(float) {
  InputState& input = _scene.System<InputState>();
  // Runs even after the end or a fault, so fingers still down turn stationary and old went-down
  // flags clear.
  input.BeginFrame();
  if (Failed() || Finished()) return;
  const ReplaySegment& s = _script.segments[_segment];
  if (_frame == 0 && s.screen) input.SetScreenSize(*s.screen);
  if (s.exact) FeedExact(*s.exact, input);
  else Feed(s, input);
  if (Failed()) return;
  if (++_frame >= s.frames) {
    _frame = 0;
    ++_segment;
  }
}

void Replay::Feed(const ReplaySegment& s, InputState& input) {
  if (_frame == 0) {
    _finger_from.assign(s.fingers.size(), Vec2(0.0f));
    for (size_t id = 0; id < s.fingers.size(); ++id) {
      const ReplaySegment::FingerTarget& target = s.fingers[id];
      // An unset target leaves the finger alone, a set but empty one lifts it, and a point moves
      // it or puts it down.
      if (!target) continue;
      const Touch* held = Held(input, static_cast<int32_t>(id));
      if (!*target) {
        if (held) input.TouchUp(held->id, held->position);
      } else if (held) {
        _finger_from[id] = held->position;
      } else {
        // A new finger starts on its target, so Along below yields that same point on each frame
        // instead of a slide.
        _finger_from[id] = **target;
        input.TouchDown(static_cast<int32_t>(id), **target);
      }
    }
    _mouse_from = input.MousePosition();
    if (s.buttons) {
      for (int b = 0; b < InputState::kMouseButtons; ++b) input.MouseButtonEvent(static_cast<MouseButton>(b), (*s.buttons)[b]);
    }
    if (s.keys) {
      for (size_t k = 0; k < s.keys->size(); ++k) input.KeyEvent(static_cast<Key>(k), (*s.keys)[k]);
    }
  }
  for (size_t id = 0; id < s.fingers.size(); ++id) {
    const ReplaySegment::FingerTarget& target = s.fingers[id];
    if (target && *target) input.TouchMove(static_cast<int32_t>(id), Along(_finger_from[id], **target, _frame, s.frames));
  }
  if (s.mouse) input.MouseMove(Along(_mouse_from, *s.mouse, _frame, s.frames));
  if (!s.press.empty()) Press(s, input);
}

bool Replay::Press(const ReplaySegment& s, InputState& input) {
  if (_frame == 0) {
    for (int i = 0; i < input.TouchCount(); ++i) {
      if (input.GetTouch(i).phase != TouchPhase::ended) {
        Fail(s, "press", "a finger is still down; lift it before pressing \"" + s.press + "\"");
        return false;
      }
    }
    SceneObject* object = _scene.Find(s.press);
    if (!object) {
      Fail(s, "press", "no object \"" + s.press + "\" in the scene");
      return false;
    }
    const ScreenTarget* rect = object->GetComponent<ScreenTarget>();
    if (!rect) {
      Fail(s, "press", "\"" + s.press + "\" has no UiRect, so it has no place on the screen");
      return false;
    }
    if (!object->IsShown()) {
      Fail(s, "press", "\"" + s.press + "\" is hidden");
      return false;
    }
    // Kept for the release, which lands where the press did even if the element has moved by the
    // next frame.
    _press_at = rect->ScreenRect().Center();
    input.TouchDown(kPressFinger, _press_at);
  } else if (_frame == 1) {
    input.TouchUp(kPressFinger, _press_at);
  }
  return true;
}

void Replay::FeedExact(const ReplayExactFrame& e, InputState& input) {
  input.SetTouches(e.touches.data(), static_cast<int>(e.touches.size()));
  if (e.mouse) input.MouseMove(*e.mouse);
  // Reach the recorded held / went-down / went-up flags through the same events a device sends.
  for (int i = 0; i < InputState::kMouseButtons; ++i) {
    const auto b = static_cast<MouseButton>(i);
    // A release needs a held button, so one recorded as up is pressed first if necessary.
    if (e.button_up[i]) {
      if (!input.MouseHeld(b)) input.MouseButtonEvent(b, true);
      input.MouseButtonEvent(b, false);
    }
    if (e.button_down[i] && !input.MouseWentDown(b)) input.MouseButtonEvent(b, true);
    if (input.MouseHeld(b) != e.button_held[i]) input.MouseButtonEvent(b, e.button_held[i]);
  }
  for (size_t i = 0; i < e.key_held.size(); ++i) {
    const auto k = static_cast<Key>(i);
    if (e.key_down[i]) {
      // A key still held is let go first, so that the recorded went-down comes from a fresh press.
      if (input.KeyHeld(k)) input.KeyEvent(k, false);
      input.KeyEvent(k, true);
    }
    if (input.KeyHeld(k) != e.key_held[i]) input.KeyEvent(k, e.key_held[i]);
  }
}

}  // namespace kel
