#pragma once
// The developer aid behind --autopaint: a scripted brush that repairs the whole level without a
// player. Each frame, after the late ticks, it sweeps its own paint sphere, row by row, over the
// first shown surface whose dirt counter is not yet complete. It is not a game component: its
// stamps are not metered or paid for. A few frames after the level has no union left to repair it
// asks the program to stop.

#include <cstdint>
#include <vector>

#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Dirty;

namespace kel {
class AppExtensions;
class PaintSphere;
class PaintableSurface;
}  // namespace kel

namespace autopaint {

/// Stamps made per frame.
inline constexpr int kStampsPerFrame = 6;
/// Frames the run goes on once no union is left.
inline constexpr int kFramesAfterDone = 5;

/// The scripted brush of one scene, made with scene.System<autopaint::Autopaint>().
class Autopaint : public kel::SceneSystem {
 public:
  explicit Autopaint(kel::Scene& scene) : _scene(&scene) {}

  /// One frame of the brush: up to kStampsPerFrame stamps; asks the scene to stop once done.
  void AfterLateTicks(float dt) override;
  /// Stamps made so far.
  int64_t Stamps() const { return _stamps; }

 private:
  void Start();
  bool Step();
  bool GivenUp(const ZUB_Dirty* dirty) const;
  ZUB_Dirty* NextTarget();

  kel::Scene* _scene;
  bool _started = false;
  bool _stopped = false;
  kel::Ref<kel::PaintSphere> _brush;
  kel::Ref<ZUB_Dirty> _target;
  int32_t _stride = 1;
  int32_t _cursor = 0;  // index of the next stamp of the sweep
  int _pass = 0;        // 0: the coarse sweep, 1: every texel, then the counter is given up
  std::vector<kel::Ref<ZUB_Dirty>> _given_up;
  std::vector<ZUB_Dirty*> _scratch;
  int _idle_frames = 0;
  int64_t _stamps = 0;
  bool _reported = false;
};

/// Declares the --autopaint flag and adds the start call that puts the brush in the scene.
void Install(kel::AppExtensions& app);

}  // namespace autopaint
