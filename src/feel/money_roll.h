#pragma once
// The money display counts: when the money changes (a pick-up, a payment into a holder, a
// purchase) the display's number runs to the new amount over a moment instead of jumping, so the
// player sees money come in and go out. It writes only the display's text, after the game has
// written its own each frame; a message the game shows there (not a number) is left alone.

#include <string>

#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Storage;
namespace kel {
class TextLabel;
}

class MoneyRoll : public kel::SceneSystem {
 public:
  /// Time constant of the count, in seconds: most of a change is shown within three of them.
  static constexpr float kSeconds = 0.12f;

  explicit MoneyRoll(kel::Scene& scene) : _scene(scene) {}
  /// Finds the money display and the stored money (call once the level has begun).
  void Attach();
  void AfterLateTicks(float dt) override;
  /// The number shown now.
  int64_t Shown() const;

 private:
  kel::Scene& _scene;
  kel::Ref<kel::TextLabel> _label;
  kel::Ref<ZUB_Storage> _storage;
  double _shown = 0.0;
  bool _started = false;
  std::string _written;  // the text this wrote last
};
