/*
 * Replays queued window events into the scene's InputState, then keeps them as the last frame's
 * record. BeginFrame comes first so that the events belong to the new frame.
 */
#include "platform/app/window_input.h"

namespace kel {

void WindowInput::FeedInput(float /*dt*/) {
  InputState& input = _scene->System<InputState>();
  input.BeginFrame();
  input.SetScreenSize(_screen);
  for (const WindowInputEvent& e : _queued) {
    switch (e.kind) {
      case WindowInputEvent::Kind::touch_down: input.TouchDown(e.id, e.position); break;
      case WindowInputEvent::Kind::touch_move: input.TouchMove(e.id, e.position); break;
      case WindowInputEvent::Kind::touch_up: input.TouchUp(e.id, e.position); break;
      case WindowInputEvent::Kind::mouse_move: input.MouseMove(e.position); break;
      case WindowInputEvent::Kind::mouse_button: input.MouseButtonEvent(static_cast<MouseButton>(e.id), e.down); break;
      case WindowInputEvent::Kind::key: input.KeyEvent(static_cast<Key>(e.id), e.down); break;
      case WindowInputEvent::Kind::release_all: input.ReleaseAll(); break;
    }
  }
  // Swapping hands the old record's storage to the queue, so after the clear both vectors keep
  // their capacity for later events.
  _applied.swap(_queued);
  _queued.clear();
}

}  // namespace kel
