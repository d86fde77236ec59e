#pragma once
// Fingers on the interface's own controls: the joystick follows the finger that took it, and a
// button looks pressed while its finger holds it. Reads the frame's input state after the feeders.

#include <vector>

#include "platform/object/object.h"
#include "platform/scene/scene.h"

namespace kel {

class Button;
class Joystick;

/// Drives the shown joysticks and the pressed look of buttons from the frame's touches (a scene
/// system; controls join it when enabled).
class InterfaceTouch : public SceneSystem {
 public:
  explicit InterfaceTouch(Scene& scene) : _scene(&scene) {}
  void Add(Joystick& joystick);
  void Remove(Joystick& joystick);
  void Add(Button& button);
  void Remove(Button& button);
  void AfterInput(float dt) override;

 private:
  struct Held {
    Ref<Button> button;
    int32_t finger;
  };
  Scene* _scene;
  std::vector<Ref<Joystick>> _joysticks;
  std::vector<Ref<Button>> _buttons;
  std::vector<Held> _held;
};

}  // namespace kel
