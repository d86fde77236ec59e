#pragma once
// The developer aid behind --steer-demo: a scripted player for levels with one worker. Each frame
// it looks at the level and puts a finger on the screen the way a player would: to the material
// source until the heap is full, over the current union's dirty surfaces row by row, back to the
// source whenever the heap runs out, into the rock station once the rock is done, and off the
// screen after the win. Every touch is recorded; at the end of the run the replay file (see
// docs/replay-format.md) is printed on standard output, so the run can be shipped as a replay:
//
//   keldron --headless --scene assets/levels/worker.json --steer-demo --frames 40000 > demo.json

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/pilot_finger.h"
#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Animation;
class ZUB_Heap;
class ZUB_Painter;
class ZUB_Repair;
class ZUB_Stack;
class ZUB_Unit;

namespace kel {
class AppExtensions;
}  // namespace kel

namespace steer {

/// Frames the pilot waits after the win before it lets the run end.
inline constexpr int kFramesAfterWin = 30;

/// The scripted player, fed into the input state before each frame's first ticks.
class DemoPilot : public kel::SceneSystem {
 public:
  explicit DemoPilot(kel::Scene& scene);
  void FeedInput(float dt) override;
  /// True once the level is won and the pilot has rested.
  bool Finished() const { return _finished; }
  /// The recorded replay, as JSON text.
  std::string ReplayJson() const { return _finger.Json(); }
  /// A line about what went wrong, or empty (the level has no worker, or it never finished).
  const std::string& Problem() const { return _problem; }

 private:
  enum class Phase { fill, paint, station, won };
  /// The finger wanted this frame: none (lifted) or a screen point.
  std::optional<kel::Vec2> Decide();
  std::optional<kel::Vec2> DriveTo(const kel::Vec3& goal) const;
  void PlanRows();

  kel::Scene& _scene;
  kel::Ref<ZUB_Unit> _unit;
  kel::Ref<ZUB_Animation> _view;
  kel::Ref<ZUB_Heap> _heap;
  kel::Ref<ZUB_Painter> _painter;
  kel::Ref<ZUB_Repair> _repair;
  kel::Ref<ZUB_Stack> _rock_station;
  kel::Vec3 _source{0.0f};
  Phase _phase = Phase::fill;
  int _last_brush = -1;
  bool _visit_station = false;
  std::vector<kel::Vec3> _rows;
  size_t _next_row = 0;
  int _pass = 0;
  int _won_frames = 0;
  bool _finished = false;
  std::string _problem;
  devtools::PilotFinger _finger;
};

/// Declares the --steer-demo flag and adds the calls that run it.
void Install(kel::AppExtensions& app);

}  // namespace steer
