#pragma once
// A finger for whole-level benchmarks: drags the player's worker back and forth in rows across
// a stretch of road, for ever, through the same input state a real finger fills.

#include <vector>

#include "carrying/zub_unit.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene.h"

namespace kel::bench {

class RowDriver : public SceneSystem {
 public:
  explicit RowDriver(Scene& scene) : _scene(scene) {}

  /// Five rows along z from -half_width to half_width, the first at x = first_x, 0.9 apart.
  void Lay(Ref<ZUB_Unit> driven, float first_x, float half_width) {
    unit = driven;
    _points.clear();
    for (int row = 0; row < 5; ++row) {
      const float x = first_x + 0.9f * static_cast<float>(row);
      _points.emplace_back(x, 0.0f, row % 2 == 0 ? -half_width : half_width);
      _points.emplace_back(x, 0.0f, row % 2 == 0 ? half_width : -half_width);
    }
  }

  void FeedInput(float) override {
    InputState& in = _scene.System<InputState>();
    in.BeginFrame();
    if (!unit || _points.empty()) return;
    const Vec3 at = unit->transform().Position();
    Vec3 goal = _points[_next];
    if (glm::length(Vec2(goal.x - at.x, goal.z - at.z)) < 0.9f) {
      _next = (_next + 1) % _points.size();
      goal = _points[_next];
    }
    Vec2 d(goal.x - at.x, goal.z - at.z);
    d /= glm::length(d);
    const Vec2 finger(270.0f + 150.0f * d.y, 480.0f - 150.0f * d.x);
    if (!_down) {
      in.TouchDown(0, Vec2(270.0f, 480.0f));
      _down = true;
    } else {
      in.TouchMove(0, finger);
    }
  }

  Ref<ZUB_Unit> unit;

 private:
  Scene& _scene;
  std::vector<Vec3> _points;
  size_t _next = 0;
  bool _down = false;
};

}  // namespace kel::bench
