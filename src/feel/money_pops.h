#pragma once
// "+$N" over the pick-up whenever money is picked up: the amount rises from where the money
// arrived and fades out. Drawn as code-drawn interface (platform/ui/screen_overlay.h), so it is
// no scene object and leaves the game's state alone.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene.h"

class ZUB_PickUp;
namespace kel {
class OverlayLayer;
}

class MoneyPops : public kel::SceneSystem {
 public:
  /// Seconds a pop stays.
  static constexpr float kSeconds = 0.9f;

  explicit MoneyPops(kel::Scene& scene) : _scene(scene) {}
  /// Starts listening to every money pick-up (call once the level has begun).
  void Attach();
  /// Lays out the pops of this frame.
  void AfterLateTicks(float dt) override;
  /// Pops on the screen now.
  size_t Count() const { return _pops.size(); }

 private:
  void OnPickUp(ZUB_PickUp* pick_up, int32_t amount);

  struct Pop {
    kel::Vec3 at;
    int32_t amount;
    double start;
  };
  kel::Scene& _scene;
  kel::OverlayLayer* _layer = nullptr;
  std::vector<Pop> _pops;
};
