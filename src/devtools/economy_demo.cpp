/*
 * Plays the economy level with one simulated finger. Decide reads the state of the level, advances
 * the phase and returns the point to drag to, or nothing; FeedInput turns that into touch events,
 * makes the shop taps itself and records what the finger did. The usual path is to collect loose
 * items, stand in the holder, drive to the shop, buy both bots, close the panel and wait for the
 * last union. A problem text or the finished flag makes FeedInput request a stop.
 */
#include "devtools/economy_demo.h"

#include <cmath>
#include <cstdio>

#include "bots/zub_bot.h"
#include "carrying/zub_unit.h"
#include "devtools/pilot_end.h"
#include "devtools/steer_demo.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_stuf.h"
#include "economy/zub_upgrade.h"
#include "platform/app/options.h"
#include "platform/input/input_state.h"
#include "platform/ui/ui_rect.h"
#include "repair/zub_repair.h"

namespace econ_demo {
namespace {

constexpr int32_t kBotsPrice = ZUB_GUI::kBot1Price + ZUB_GUI::kBot2Price;
constexpr int kFramesAfterWin = 300;  // 5 s of the finished road before the run ends
constexpr int kSettleFrames = 10;  // between taps, so each shows on its own
}  // namespace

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

// Compares ground distance only, so a difference in height does not count.
bool EconomyPilot::Near(const kel::Vec3& p, float r) const {
  const kel::Vec3 at = _unit->transform().Position();
  return glm::length(kel::Vec2(p.x - at.x, p.z - at.z)) < r;
}

// The offset is normalised, so the drag has the same reach at any distance; within 1e-4 of the
// goal there is no usable direction and the result is empty. A goal straight along +x gives d =
// (1, 0), which puts the finger at kCentreX and kReach below kCentreY in value.
std::optional<kel::Vec2> EconomyPilot::DriveTo(const kel::Vec3& goal) const {
  const kel::Vec3 at = _unit->transform().Position();
  kel::Vec2 d(goal.x - at.x, goal.z - at.z);
  const float length = glm::length(d);
  if (length < 1e-4f) return std::nullopt;
  d /= length;
  // The driver sends a drag (mx, my) to the world direction (-my, 0, mx).
  return kel::Vec2(steer::kCentreX + std::round(steer::kReach * d.y),
                   steer::kCentreY + std::round(-steer::kReach * d.x));
}

// Only prepares a tap: the touch events follow in FeedInput, which sees that _pressing is set. An
// object that is absent, hidden or without a rectangle sets _problem instead, and that ends the
// run.
void EconomyPilot::StartPress(const char* path) {
  kel::SceneObject* object = _scene.Find(path);
  const kel::UiRect* rect = object ? object->GetComponent<kel::UiRect>() : nullptr;
  if (!rect || !object->IsShown()) {
    _problem = std::string("cannot press ") + path;
    return;
  }
  _pressing = path;
  _press_frame = 0;
  _press_at = rect->ScreenRect().Center();
}

std::optional<kel::Vec2> EconomyPilot::Decide() {
  // Tested ahead of the switch, so whichever phase Decide is called in, a level with no current
  // union goes to won at once.
  if (_phase != Phase::won && !_repair->GetCurrentBlocks()) _phase = Phase::won;
  ZUB_Storage* storage = _gui->_storage.Get();
  const int32_t money = storage ? storage->MONEY() : 0;
  switch (_phase) {
    case Phase::collect: {
      const kel::Vec3 at = _unit->transform().Position();
      const ZUB_Stuf* next = nullptr;
      float best = 1e9f;
      for (const auto& ref : _items) {
        const ZUB_Stuf* s = ref.Get();
        if (!s || s->_owner) continue;  // taken or flying
        // The nearest free item is chosen afresh on each call, so the goal can change as items are
        // taken.
        const float d = glm::length(s->transform().Position() - at);
        if (d < best) best = d, next = s;
      }
      if (next) return DriveTo(next->transform().Position());
      // No free item is left; a level without a holder goes straight to the shop.
      _phase = _holder ? Phase::holder : Phase::to_shop;
      return std::nullopt;
    }
    case Phase::holder:
      // This phase ends when the holder's handle reads empty, not when some amount has been paid.
      if (!_holder) {
        _phase = Phase::to_shop;
        return std::nullopt;
      }
      if (Near(_holder_at, 0.5f)) return std::nullopt;  // stand in it while it takes its money
      return DriveTo(_holder_at);
    case Phase::to_shop:
      // Both bots must be affordable before the drive begins, since the list of taps below buys
      // the two in one visit.
      if (money < kBotsPrice) {
        _problem = "not enough money for both bots: " + std::to_string(money);
        return std::nullopt;
      }
      // Arrival is read from the panel being open, not from distance. The empty result makes
      // FeedInput lift the finger, which has to be up before the taps can start.
      if (_gui->IsBusy()) {
        _phase = Phase::buy;
        _presses = {kTab2, kBuyBot1, kBuyBot2};
        _wait = kSettleFrames;
        return std::nullopt;
      }
      return DriveTo(_shop_at);
    case Phase::buy:
      return std::nullopt;  // presses are made in FeedInput
    case Phase::close:
      return std::nullopt;
    case Phase::idle:
      return std::nullopt;
    case Phase::won:
      if (++_won_frames >= kFramesAfterWin) _finished = true;
      return std::nullopt;
  }
  return std::nullopt;
}

// The branches are tried in order: a tap under way, the next tap or the pause before it, the
// release of the closing tap, then driving. A branch that acts returns, because they all share
// touch 0 and the _down state.
void EconomyPilot::FeedInput(float) {
  kel::InputState& in = _scene.System<kel::InputState>();
  in.BeginFrame();
  if (!_problem.empty() || _finished) _scene.RequestStop();
  if (!_pressing.empty()) {
    // A tap spans two calls, down in the first and up in the second. The tape is then told of it
    // once, by path, instead of through Record.
    if (_press_frame == 0) in.TouchDown(0, _press_at);
    else in.TouchUp(0, _press_at);
    if (++_press_frame == 2) {
      _tape.Press(_pressing);
      _pressing.clear();
      _wait = kSettleFrames;
    }
    return;
  }
  if (_problem.empty() && (_phase == Phase::buy || _phase == Phase::close) && !_down) {
    // A _wait of 10 gives ten calls with no finger down, and the tap begins on the eleventh.
    if (_wait > 0) {
      --_wait;
      Record(std::nullopt);
      return;
    }
    if (_phase == Phase::buy && !_presses.empty()) {
      const char* next = _presses.front();
      _presses.erase(_presses.begin());
      StartPress(next);
      if (!_pressing.empty()) {
        // Runs the function again so that the touch goes down in this same frame. _pressing is now
        // set, so the inner call takes the tap branch and returns, and the recursion goes one
        // level deep.
        FeedInput(0.0f);
        return;
      }
    } else if (_phase == Phase::buy) {
      // A tap on open ground above the panel closes it.
      _phase = Phase::close;
      const kel::Vec2 tap(100.0f, 700.0f);
      in.TouchDown(0, tap);
      _down = true;
      _finger = tap;
      Record(tap);
      return;
    }
  }
  // Lifts the closing tap one call after it went down, at the same point. The idle phase then
  // gives no input until no current union is left.
  if (_phase == Phase::close && _down) {
    in.TouchUp(0, _finger);
    _down = false;
    Record(std::nullopt);
    _phase = Phase::idle;
    return;
  }
  // After a problem or at the end Decide is not asked, so a finger still down is lifted below.
  const std::optional<kel::Vec2> finger = _problem.empty() && !_finished ? Decide() : std::nullopt;
  if (finger && !_down) {
    // A drag begins where the finger lands: it goes down at the rest point, then drags.
    in.TouchDown(0, kel::Vec2(steer::kCentreX, steer::kCentreY));
    _down = true;
    _finger = kel::Vec2(steer::kCentreX, steer::kCentreY);
    Record(_finger);
  } else if (finger) {
    // A move is sent only when the point changes, while Record is told the position on every
    // driving call.
    if (*finger != _finger) in.TouchMove(0, *finger);
    _finger = *finger;
    Record(_finger);
  } else {
    if (_down) in.TouchUp(0, _finger);
    Record(std::nullopt);
    _down = false;
  }
}

void Install() {
  kel::app::DeclareFlag("--economy-demo", "play the economy level with a scripted player and print its replay");
  kel::app::AddStartHook([](kel::Scene& scene, const kel::AppOptions& options) {
    // A replay feeds the input itself; the pilot would fight it.
    if (options.Has("--economy-demo") && options.replay.empty()) scene.System<EconomyPilot>();
  });
  // Every run of a level with helper bots says how many of them are at work when it ends.
  kel::app::AddEndHook([](kel::Scene& scene, const kel::AppOptions&) {
    std::vector<ZUB_Bot*> all;
    scene.FindAll<ZUB_Bot>(all, true);
    // Levels without bots print nothing; with three found and two of them active, the line reads
    // "2 of 3 helper bots at work".
    if (all.empty()) return true;
    size_t working = 0;
    for (const ZUB_Bot* bot : all) working += bot->IsActiveAndEnabled() ? 1 : 0;
    std::fprintf(stderr, "keldron: %zu of %zu helper bots at work\n", working, all.size());
    return true;
  });
  // Runs without the flag pass with true; for a pilot run the hook's result is whatever
  // FinishPilotRun returns.
  kel::app::AddEndHook([](kel::Scene& scene, const kel::AppOptions& options) {
    if (!options.Has("--economy-demo")) return true;
    return devtools::FinishPilotRun<EconomyPilot>(scene, "--economy-demo");
  });
}

}  // namespace econ_demo
