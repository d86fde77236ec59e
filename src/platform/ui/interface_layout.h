#pragma once
// Where every live interface element stands on the screen, laid out once per question from the
// per-type lists of interface rectangles, images, labels and joysticks: no walk over the scene.

#include <cstdint>
#include <vector>

#include "platform/input/screen_target.h"
#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

namespace kel {

class Image;
class Joystick;
class TextLabel;
class UiRect;

/// The live interface elements in hierarchy order, each with its screen rectangle (a scene
/// system). Later elements lie on top of earlier ones; a parent comes before its children.
class InterfaceLayout : public SceneSystem {
 public:
  /// One live element: its rectangle, its live visual parts (null where none) and where it stands.
  struct Element {
    UiRect* rect = nullptr;
    Image* image = nullptr;
    Joystick* joystick = nullptr;
    TextLabel* label = nullptr;
    int32_t parent = -1;        // the element it is laid out in, or -1
    Ref<UiRect> outer_parent;   // a parent rectangle that is not live itself (laid out on its own)
    Rect screen;
  };

  explicit InterfaceLayout(Scene& scene) : _scene(scene) {}

  /// Lays every live element out for a screen of `screen` pixels; the same rectangles as
  /// UiRect::ScreenRectFor, to the bit.
  const std::vector<Element>& Compute(Vec2 screen);
  /// The same for the screen of the scene's input state.
  const std::vector<Element>& Compute();

 private:
  void Rebuild();

  Scene& _scene;
  std::vector<Element> _elements;
  uint64_t _seen[4] = {~0ull, ~0ull, ~0ull, ~0ull};
};

}  // namespace kel
