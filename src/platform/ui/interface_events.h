#pragma once
// The interface's pointer: which element the first touch (or the pressed mouse) is over, which
// button is selected, and clicks. See docs/interface.md.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

namespace kel {

class Button;
class UiRect;

/// Reads the frame's input after every feeder and before any first tick, so every tick of the
/// frame sees the same answers. A scene gets it when its first interface element wakes.
class InterfaceEvents : public SceneSystem {
 public:
  explicit InterfaceEvents(Scene& scene) : _scene(scene) {}

  /// Tests the pointer against the interface; selects on a press and clicks on a release.
  void AfterInput(float dt) override;

  /// True when, at the last input pass, the first touch (or the mouse while a button of it is
  /// held) was over a shown raycast target.
  bool PointerOver() const { return _over; }
  /// The selected button's object; null when nothing is selected or it has been hidden or destroyed.
  SceneObject* Selected() const;
  /// Selects an object (or clears the selection with null), as a press on it would.
  void SetSelected(SceneObject* object) { _selected = object; }
  /// The topmost shown, enabled raycast target containing the screen point, or null. Later elements
  /// in scene order (children after their parents, later siblings after earlier ones) lie on top.
  UiRect* HitTest(Vec2 point) const;

 private:
  enum class Pointer : uint8_t { none, touch, mouse };

  void Press(Vec2 at);
  void Release(Vec2 at);
  Button* ButtonAt(Vec2 at) const;

  Scene& _scene;
  Pointer _pointer = Pointer::none;
  int32_t _touch_id = 0;
  Vec2 _last{0.0f};
  bool _over = false;
  Ref<Button> _pressed;
  Ref<SceneObject> _selected;
};

}  // namespace kel
