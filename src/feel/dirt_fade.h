#pragma once
// A block's stage counts as done when its dirt counter reaches its target, which leaves some
// dirt unpainted; the moment the stage is done, that dirt fades into the painted colour over a
// short tween, so the block looks as clean as the game says it is. The fade is drawn only
// (platform/render/paint_look.h): the paint texture, its change counters and the saved state are
// never touched, so the counters' meaning and the game's digest stay as they were.

#include <vector>

#include "platform/scene/debug_draw.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Stage;
namespace kel {
class PaintableSurface;
}

class DirtFade : public kel::SceneSystem {
 public:
  /// Seconds a finished stage's dirt takes to fade.
  static constexpr float kSeconds = 0.45f;

  explicit DirtFade(kel::Scene& scene) : _scene(scene) {}
  /// Starts listening to every stage of the level (call once it has begun).
  void Attach();
  /// Moves the running fades on.
  void AfterLateTicks(float dt) override;

  /// The colour the painted texels of `surface` have on average (those that differ from the
  /// surface's first colour); the first colour itself when none is painted.
  static kel::Color PaintedColor(const kel::PaintableSurface& surface);

 private:
  void OnStageComplete(ZUB_Stage* stage);

  struct Fade {
    kel::Ref<kel::PaintableSurface> surface;
    kel::Color color;
    double start = 0.0;
  };
  kel::Scene& _scene;
  std::vector<Fade> _fades;
};
