/*
 * Plays the economy level by script, one decision per frame. The constructor finds the level's
 * objects, FeedInput runs each frame, and Decide moves through the phases and returns a steering
 * direction, or nothing when the finger should not drag. Queued button presses take priority over
 * steering, and a problem or the finished state stops the run. Install adds the option, the line
 * about helper bots and the closing step of the pilot's run.
 */
#include "harness/economy_demo.h"

#include <cmath>
#include <cstdio>

#include "bots/zub_bot.h"
#include "unit/zub_unit.h"
#include "harness/pilot_end.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_stuf.h"
#include "economy/zub_upgrade.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/input/input_state.h"
#include "repair/zub_repair.h"

namespace econ_demo {
namespace {

constexpr int32_t kBotsPrice = ZUB_GUI::kBot1Price + ZUB_GUI::kBot2Price;
constexpr int kFramesAfterWin = 300;  // 5 s of the finished road before the run ends
}  // namespace

// A missing worker, display, repair level or shop trigger is recorded as a problem, which keeps
// FeedInput from calling Decide, where these references are used unchecked. A missing holder is
// allowed: its phase is skipped.
EconomyPilot::EconomyPilot(kel::Scene& scene) : _scene(scene) {
  _unit = scene.FindFirst<ZUB_Unit>();
  _gui = scene.FindFirst<ZUB_GUI>();
  _holder = scene.FindFirst<ZUB_Holder>();
  _repair = scene.FindFirst<ZUB_Repair>();
  std::vector<ZUB_Stuf*> items;
  scene.FindAll<ZUB_Stuf>(items);
  for (ZUB_Stuf* s : items) _items.emplace_back(s);
  if (ZUB_Holder* holder = _holder.Get()) _holder_at = holder->transform().Position();
  if (ZUB_Upgrade* shop = scene.FindFirst<ZUB_Upgrade>()) _shop_at = shop->transform().Position();
  if (!_unit || !_gui || !_repair || !scene.FindFirst<ZUB_Upgrade>())
    _problem = "the level has no worker, display, repair level or shop trigger";
}

// Distance on the ground, with height left out. An offset of 3 in x and 4 in z has length 5, which
// is not near for r = 5 because the comparison is strict.
bool EconomyPilot::Near(const kel::Vec3& p, float r) const {
  const kel::Vec3 at = _unit->transform().Position();
  return glm::length(kel::Vec2(p.x - at.x, p.z - at.z)) < r;
}

std::optional<kel::Vec2> EconomyPilot::DriveTo(const kel::Vec3& goal) const {
  return devtools::PilotFinger::Steer(_unit->transform().Position(), goal);
}

std::optional<kel::Vec2> EconomyPilot::Decide() {
  // Checked before the switch, so the win is noticed from whichever phase the pilot is in.
  if (_phase != Phase::won && !_repair->GetCurrentBlocks()) _phase = Phase::won;
  ZUB_Storage* storage = _gui->_storage.Get();
  // Without a storage the money counts as 0.
  const int32_t money = storage ? storage->MONEY() : 0;
  switch (_phase) {
    case Phase::collect: {
      const kel::Vec3 at = _unit->transform().Position();
      const ZUB_Stuf* next = nullptr;
      float best = 1e9f;
      for (const auto& ref : _items) {
        const ZUB_Stuf* s = ref.Get();
        // References are tested again on each pass, since an item may be gone or owned by now. Of
        // two free items at distances 3 and 5, the one at 3 is chosen.
        if (!s || s->_owner) continue;  // taken or flying
        const float d = glm::length(s->transform().Position() - at);
        if (d < best) best = d, next = s;
      }
      if (next) return DriveTo(next->transform().Position());
      // No free item is left. The next phase starts to act on the following frame.
      _phase = _holder ? Phase::holder : Phase::to_shop;
      return std::nullopt;
    }
    case Phase::holder:
      if (!_holder) {
        _phase = Phase::to_shop;
        return std::nullopt;
      }
      if (Near(_holder_at, 0.5f)) return std::nullopt;  // stand in it while it takes its money
      return DriveTo(_holder_at);
    case Phase::to_shop:
      // Falling short of the sum of both prices ends the attempt: the problem set here makes the
      // next FeedInput request a stop.
      if (money < kBotsPrice) {
        _problem = "not enough money for both bots: " + std::to_string(money);
        return std::nullopt;
      }
      // The pilot keeps driving at the shop until the display reports that it is busy; only then
      // are there buttons to press.
      if (_gui->IsBusy()) {
        // The second tab and both bots, then a tap on open ground above the panel closes it.
        _phase = Phase::buy;
        _finger.QueuePresses({kTab2, kBuyBot1, kBuyBot2}, kel::Vec2(100.0f, 700.0f));
        return std::nullopt;
      }
      return DriveTo(_shop_at);
    case Phase::buy:
      return std::nullopt;  // presses are made in FeedInput
    case Phase::idle:
      return std::nullopt;
    case Phase::won:
      // The 300th frame after the win sets the flag, and the FeedInput after it requests the stop.
      if (++_won_frames >= kFramesAfterWin) _finished = true;
      return std::nullopt;
  }
  return std::nullopt;
}

void EconomyPilot::FeedInput(float) {
  kel::InputState& in = _scene.System<kel::InputState>();
  in.BeginFrame();
  if (!_problem.empty() || _finished) _scene.RequestStop();
  // While presses are queued Decide is not called, so steering cannot mix with them. When the last
  // one is done, buy turns into idle and the pilot only waits for the win.
  if (_finger.Busy()) {
    _finger.FeedPresses(_scene, in, _problem);
    if (!_finger.Busy() && _phase == Phase::buy) _phase = Phase::idle;
    return;
  }
  _finger.Drag(in, _problem.empty() && !_finished ? Decide() : std::nullopt);
}

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--economy-demo", "play the economy level with a scripted player and print its replay");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    // A replay feeds the input itself; the pilot would fight it.
    if (options.Has("--economy-demo") && options.replay.empty()) scene.System<EconomyPilot>();
  });
  // Every run of a level with helper bots says how many of them are at work when it ends.
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    std::vector<ZUB_Bot*> all;
    scene.FindAll<ZUB_Bot>(all, true);
    if (all.empty()) return true;
    size_t working = 0;
    // With three bots found and two of them active, the line reads "2 of 3".
    for (const ZUB_Bot* bot : all) working += bot->IsActiveAndEnabled() ? 1 : 0;
    std::fprintf(stderr, "keldron: %zu of %zu helper bots at work\n", working, all.size());
    return true;
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (!options.Has("--economy-demo")) return true;
    return devtools::FinishPilotRun<EconomyPilot>(scene, "--economy-demo");
  });
}

}  // namespace econ_demo
