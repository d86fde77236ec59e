#pragma once
// The developer aid behind --road-demo: a scripted player for the whole road. It plays as a new
// player would: it picks up the money in the yard, pays the holder in front of the asphalt station,
// fills its heap at the nearest open material source and paints the current union row by row,
// detours for money lying close by, pays the depot's holder and hires both helper bots at the shop
// as soon as the money covers them, and paints on beside the bots until the road is won. Its touches
// and presses are recorded; at the end the replay (docs/replay-format.md) is printed on standard
// output:
//
//   keldron --headless --scene assets/levels/road.json --road-demo --frames 60000 > road-full.json
//
// With --road-demo-alone it hires no bots, which is how long the road takes a player on foot.
//
// On a road of the campaign (a run with --road N, whose street may bend and branch) it finds its
// way along the navigation mesh; with --scene it drives straight at its goals, as it did when it
// recorded assets/replays/road-full.json.

#include <optional>
#include <string>
#include <vector>

#include "harness/pilot_finger.h"
#include "harness/pilot_route.h"
#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_BlockUnion;
class ZUB_GUI;
class ZUB_Heap;
class ZUB_Holder;
class ZUB_Painter;
class ZUB_Repair;
class ZUB_Sources;
class ZUB_Stuf;
class ZUB_Unit;

namespace kel {
class AppExtensions;
}  // namespace kel

namespace road_demo {

/// The scripted player, fed into the input state before each frame's first ticks.
class RoadPilot : public kel::SceneSystem {
 public:
  explicit RoadPilot(kel::Scene& scene);
  /// Whether it hires the helper bots (it does unless told not to).
  void SetHireBots(bool hire) { _hire_bots = hire; }
  /// Whether it follows the navigation mesh's walks to its goals (the campaign's roads).
  void SetFollowMesh(bool follow) { _follow_mesh = follow; }
  void FeedInput(float dt) override;
  bool Finished() const { return _finished; }
  /// The recorded replay, as JSON text.
  std::string ReplayJson() const { return _finger.Json(); }
  /// What went wrong, or empty.
  const std::string& Problem() const { return _problem; }
  /// Frames until the win, or -1 before it.
  int WinFrame() const { return _win_frame; }

 private:
  enum class Phase { play, buy, won };
  std::optional<kel::Vec2> Decide();
  std::optional<kel::Vec2> Paint();
  std::optional<kel::Vec2> Errand(int32_t money);
  std::optional<kel::Vec2> DriveTo(const kel::Vec3& goal);
  bool Near(const kel::Vec3& p, float r) const;
  kel::Vec3 NearestSource() const;
  void PlanRows();

  kel::Scene& _scene;
  bool _hire_bots = true;
  bool _follow_mesh = false;
  devtools::PilotRoute _route;
  kel::Ref<ZUB_Unit> _unit;
  kel::Ref<ZUB_Heap> _heap;
  kel::Ref<ZUB_GUI> _gui;
  kel::Ref<ZUB_Painter> _painter;
  kel::Ref<ZUB_Repair> _repair;
  kel::Ref<ZUB_BlockUnion> _union;  // the union being repaired
  std::vector<kel::Ref<ZUB_Holder>> _holders;
  std::vector<kel::Ref<ZUB_Stuf>> _items;
  std::vector<kel::Ref<ZUB_Sources>> _sources;
  kel::Vec3 _shop_at{0.0f};
  Phase _phase = Phase::play;
  bool _filling = false;      // heading for a source or standing in it until the heap is full
  bool _bots_hired = false;
  int _last_brush = -1;
  std::vector<kel::Vec3> _rows;
  size_t _next_row = 0;
  int _pass = 0;
  int _frame = 0;
  int _win_frame = -1;
  int _won_frames = 0;
  bool _finished = false;
  std::string _problem;
  devtools::PilotFinger _finger;
};

/// Declares --road-demo and --road-demo-alone and adds their calls.
void Install(kel::AppExtensions& app);

}  // namespace road_demo
