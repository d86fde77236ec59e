#pragma once
// Carries the window's input into the scene's input state at the start of each frame, so the
// frame sees everything that happened since the previous one.

#include <vector>

#include "platform/input/input_state.h"
#include "platform/scene/scene.h"

namespace kel {

/// One input event of the window, already in the input state's terms (pixels, bottom-left origin).
struct WindowInputEvent {
  enum class Kind : uint8_t { touch_down, touch_move, touch_up, mouse_move, mouse_button, key, release_all };
  Kind kind = Kind::touch_down;
  int32_t id = 0;  // finger id, mouse button or key
  Vec2 position{0.0f};
  bool down = false;
};

/// The window's feeder of the input state (a scene system).
class WindowInput : public SceneSystem {
 public:
  explicit WindowInput(Scene& scene) : _scene(&scene) {}
  /// Queues an event for the next frame.
  void Push(const WindowInputEvent& e) { _queued.push_back(e); }
  /// The screen size the next frame reports.
  void SetScreenSize(Vec2 size) { _screen = size; }
  Vec2 ScreenSize() const { return _screen; }
  /// Starts the input state's frame and applies every queued event in order.
  void FeedInput(float dt) override;
  /// Events applied by the last FeedInput (what a recorder writes).
  const std::vector<WindowInputEvent>& LastFrameEvents() const { return _applied; }

 private:
  Scene* _scene;
  Vec2 _screen{540.0f, 960.0f};
  std::vector<WindowInputEvent> _queued;
  std::vector<WindowInputEvent> _applied;
};

}  // namespace kel
