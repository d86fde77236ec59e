#pragma once
// The developer aid behind --economy-demo: a scripted player for the economy level. It picks up
// every money item lying in the level, stands in the unlock holder until it is paid, walks into
// the shop trigger once the money covers both helper bots, buys them on the panel's second tab,
// closes the panel with a tap and then lets go, so the bots finish the road on their own. Its
// touches and presses are recorded; at the end the replay (docs/replay-format.md) is printed on
// standard output:
//
//   keldron --headless --scene assets/levels/economy.json --economy-demo --frames 60000 > demo.json

#include <optional>
#include <string>
#include <vector>

#include "harness/pilot_finger.h"
#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_GUI;
class ZUB_Holder;
class ZUB_Repair;
class ZUB_Stuf;
class ZUB_Unit;

namespace kel {
class AppExtensions;
}  // namespace kel

namespace econ_demo {

/// Interface objects the pilot presses, by their path in the level.
inline constexpr const char* kTab2 = "Canvas/Shop/Back tab 2";
inline constexpr const char* kBuyBot1 = "Canvas/Shop/Tab 2/Bot 1/Buy";
inline constexpr const char* kBuyBot2 = "Canvas/Shop/Tab 2/Bot 2/Buy";

/// The scripted player, fed into the input state before each frame's first ticks.
class EconomyPilot : public kel::SceneSystem {
 public:
  explicit EconomyPilot(kel::Scene& scene);
  void FeedInput(float dt) override;
  bool Finished() const { return _finished; }
  /// The recorded replay, as JSON text.
  std::string ReplayJson() const { return _finger.Json(); }
  /// What went wrong, or empty.
  const std::string& Problem() const { return _problem; }

 private:
  enum class Phase { collect, holder, to_shop, buy, idle, won };
  std::optional<kel::Vec2> Decide();
  std::optional<kel::Vec2> DriveTo(const kel::Vec3& goal) const;
  bool Near(const kel::Vec3& p, float r) const;

  kel::Scene& _scene;
  kel::Ref<ZUB_Unit> _unit;
  kel::Ref<ZUB_GUI> _gui;
  kel::Ref<ZUB_Holder> _holder;
  kel::Ref<ZUB_Repair> _repair;
  std::vector<kel::Ref<ZUB_Stuf>> _items;
  kel::Vec3 _holder_at{0.0f};
  kel::Vec3 _shop_at{0.0f};
  Phase _phase = Phase::collect;
  int _won_frames = 0;
  bool _finished = false;
  std::string _problem;
  devtools::PilotFinger _finger;
};

/// Declares --economy-demo and adds its calls, and the end-of-run line about helper bots.
void Install(kel::AppExtensions& app);

}  // namespace econ_demo
