#include "harness/road_demo.h"

#include <cmath>
#include <cstdio>

#include "bots/zub_bot.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_unit.h"
#include "harness/economy_demo.h"
#include "harness/pilot_end.h"
#include "harness/pilot_rows.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_stuf.h"
#include "economy/zub_upgrade.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/input/input_state.h"
#include "platform/paint/paintable_surface.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "worker/zub_animation.h"

namespace road_demo {
namespace {

constexpr int32_t kBotsPrice = ZUB_GUI::kBot1Price + ZUB_GUI::kBot2Price;
constexpr int kFramesAfterWin = 300;  // 5 s of the finished road before the run ends
constexpr float kArrive = 0.9f;       // a row point counts as reached this close
constexpr float kRowGap = 0.9f;       // between painting rows; the brushes paint 1.2 to 1.5 wide
constexpr float kOverrun = 0.9f;      // rows run this far past the surfaces, room to turn
// What an errand or the painting answers to keep the worker where it is, so nothing after it in
// the frame's decision sends it elsewhere (no screen point is negative).
constexpr kel::Vec2 kStandStill{-1.0f, -1.0f};
constexpr float kDetour = 6.5f;       // money lying this close is worth leaving the rows for
constexpr float kStreetHalf = 7.0f;   // the street between the house rows, |z| up to this
constexpr float kTownStartX = -12.0f; // the houses begin here; the yard before it is open

float Flat(const kel::Vec3& a, const kel::Vec3& b) { return glm::length(kel::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

RoadPilot::RoadPilot(kel::Scene& scene) : _scene(scene) {
  _unit = scene.FindFirst<ZUB_Unit>();
  if (ZUB_Unit* unit = _unit.Get()) _heap = unit->Owner().GetComponent<ZUB_Heap>();
  _gui = scene.FindFirst<ZUB_GUI>();
  _painter = scene.FindFirst<ZUB_Painter>();
  _repair = scene.FindFirst<ZUB_Repair>();
  std::vector<ZUB_Holder*> holders;
  scene.FindAll<ZUB_Holder>(holders, true);
  for (ZUB_Holder* h : holders) _holders.emplace_back(h);
  std::vector<ZUB_Stuf*> items;
  scene.FindAll<ZUB_Stuf>(items, true);
  for (ZUB_Stuf* s : items) _items.emplace_back(s);
  std::vector<ZUB_Sources*> sources;
  scene.FindAll<ZUB_Sources>(sources, true);
  for (ZUB_Sources* s : sources) _sources.emplace_back(s);
  if (ZUB_Upgrade* shop = scene.FindFirst<ZUB_Upgrade>()) _shop_at = shop->transform().Position();
  if (!_unit || !_heap || !_gui || !_painter || !_repair || _sources.empty() || !scene.FindFirst<ZUB_Upgrade>())
    _problem = "the level has no worker with a heap, display, painter, repair level, material source or shop";
}

bool RoadPilot::Near(const kel::Vec3& p, float r) const { return Flat(p, _unit->transform().Position()) < r; }

std::optional<kel::Vec2> RoadPilot::DriveTo(const kel::Vec3& target) {
  const kel::Vec3 at = _unit->transform().Position();
  if (_follow_mesh) return devtools::PilotFinger::Steer(at, _route.Next(_scene, at, target));
  // A place between the houses (the depot) is reached from the street: first to the street's
  // edge in front of it, then straight in.
  kel::Vec3 goal = target;
  if (goal.x < kTownStartX && std::abs(goal.z) > kStreetHalf && std::abs(at.x - goal.x) > 0.8f &&
      std::abs(at.z) < kStreetHalf + 0.5f)
    goal = kel::Vec3(goal.x, 0.0f, goal.z > 0.0f ? kStreetHalf - 1.0f : 1.0f - kStreetHalf);
  return devtools::PilotFinger::Steer(at, goal);
}

kel::Vec3 RoadPilot::NearestSource() const {
  const kel::Vec3 at = _unit->transform().Position();
  kel::Vec3 best = at;
  float best_d = 1e9f;
  for (const auto& ref : _sources) {
    const ZUB_Sources* s = ref.Get();
    if (!s || !s->IsActiveAndEnabled()) continue;
    const kel::Vec3 p = s->transform().Position();
    const float d = _follow_mesh ? devtools::PilotRoute::Length(_scene, at, p) : Flat(p, at);
    if (d < best_d) best_d = d, best = p;
  }
  return best;
}

void RoadPilot::PlanRows() {
  _rows.clear();
  _next_row = 0;
  const auto boxes = devtools::DirtyBoxes(*_repair);
  if (boxes.empty()) return;
  // The nearest unfinished surface first: rows across the street (along z), back and forth along
  // x from its end nearer the worker; every other pass shifted by half a row.
  const kel::Vec3 at = _unit->transform().Position();
  size_t pick = 0;
  for (size_t i = 1; i < boxes.size(); ++i) {
    if (Flat((boxes[i].first + boxes[i].second) * 0.5f, at) < Flat((boxes[pick].first + boxes[pick].second) * 0.5f, at))
      pick = i;
  }
  const auto [lo, hi] = boxes[pick];
  const float shift = (_pass % 2 == 1) ? kRowGap * 0.5f : 0.0f;
  devtools::AddRows(_rows, lo, hi, 0.3f + shift, kRowGap, kOverrun, at.x > (lo.x + hi.x) * 0.5f,
                    at.z < (lo.z + hi.z) * 0.5f);
  ++_pass;
}

std::optional<kel::Vec2> RoadPilot::Errand(int32_t money) {
  // The shop: both bots at once, the moment the money covers them.
  if (_hire_bots && !_bots_hired && money >= kBotsPrice) {
    if (_gui->IsBusy()) {
      // The second tab and both bots, then a tap on open ground above the panel closes it.
      _phase = Phase::buy;
      _bots_hired = true;
      _finger.QueuePresses({econ_demo::kTab2, econ_demo::kBuyBot1, econ_demo::kBuyBot2}, kel::Vec2(100.0f, 700.0f));
      return std::nullopt;
    }
    return DriveTo(_shop_at);
  }
  if (_follow_mesh && _gui->IsBusy()) {
    // Driven through the shop on the way elsewhere: a tap above the panel closes it.
    _phase = Phase::buy;
    _finger.QueuePresses({}, kel::Vec2(100.0f, 700.0f));
    return std::nullopt;
  }
  // A holder that the money pays in full: stand in it until it is gone. The first (the asphalt
  // station's) as soon as it can be paid, the others once the bots are hired.
  for (size_t i = 0; i < _holders.size(); ++i) {
    const ZUB_Holder* h = _holders[i].Get();
    if (!h || h->_finished || money <= 0) continue;
    const kel::Vec3 at = h->transform().Position();
    const bool paying = Near(at, 1.4f) && h->_num > 0;
    const bool wait_for_bots = i > 0 && _hire_bots && !_bots_hired;
    if (!paying && (money < h->NUM_NEED - h->_num || wait_for_bots)) continue;
    if (Near(at, 0.5f)) return kStandStill;  // in it while it takes the money
    return DriveTo(at);
  }
  // Money lying close by, on the way between rows (not while heading for a refill).
  if (_filling) return std::nullopt;
  const kel::Vec3 at = _unit->transform().Position();
  const ZUB_Stuf* next = nullptr;
  float best = kDetour;
  for (const auto& ref : _items) {
    const ZUB_Stuf* s = ref.Get();
    if (!s || s->_owner || !s->IsActiveAndEnabled()) continue;
    if (const float d = Flat(s->transform().Position(), at); d < best) best = d, next = s;
  }
  if (next) return DriveTo(next->transform().Position());
  return std::nullopt;
}

std::optional<kel::Vec2> RoadPilot::Paint() {
  const int brush = static_cast<int>(_painter->NeedBrush());
  if (brush != _last_brush) {
    _last_brush = brush;
    _rows.clear();
    _pass = 0;
  }
  if (_filling) {
    if (_heap->CountPieces() >= _heap->MaxPieces()) {
      _filling = false;
      _rows.clear();
    } else {
      const kel::Vec3 source = NearestSource();
      if (Near(source, 0.6f)) return kStandStill;  // in the pile while the heap fills
      return DriveTo(source);
    }
  }
  if (_heap->CountPieces() == 0) {
    _filling = true;
    return DriveTo(NearestSource());
  }
  ZUB_Animation* view = _unit->_view.Get();
  if (view && view->IsBusy()) return _finger.Held();
  if (_next_row >= _rows.size()) PlanRows();
  if (_rows.empty()) return std::nullopt;  // the union is changing stages
  if (Near(_rows[_next_row], kArrive)) ++_next_row;
  if (_next_row >= _rows.size()) PlanRows();
  if (_rows.empty()) return std::nullopt;
  return DriveTo(_rows[_next_row]);
}

std::optional<kel::Vec2> RoadPilot::Decide() {
  if (_phase != Phase::won && !_repair->GetCurrentBlocks()) {
    _phase = Phase::won;
    _win_frame = _frame;
  }
  if (_phase == Phase::won) {
    if (++_won_frames >= kFramesAfterWin) _finished = true;
    return std::nullopt;
  }
  if (_phase != Phase::play) return std::nullopt;  // presses are made in FeedInput
  if (ZUB_BlockUnion* current = _repair->GetCurrentBlocks(); current != _union.Get()) {
    _union = current;
    std::fprintf(stderr, "keldron: --road-demo: %s from frame %d\n", current->Owner().Name().c_str(), _frame);
  }
  ZUB_Storage* storage = _gui->_storage.Get();
  const int32_t money = storage ? storage->MONEY() : 0;
  // While the heap fills at a source the worker stays there; errands wait for a full heap.
  const bool standing_in_source = _filling && Near(NearestSource(), 0.6f);
  std::optional<kel::Vec2> finger = standing_in_source ? std::nullopt : Errand(money);
  if (_phase != Phase::play) return std::nullopt;
  if (!finger) finger = Paint();
  if (finger == kStandStill) return std::nullopt;  // the finger lifted: the worker stops
  return finger;
}

void RoadPilot::FeedInput(float) {
  kel::InputState& in = _scene.System<kel::InputState>();
  in.BeginFrame();
  ++_frame;
  if (!_problem.empty() || _finished) _scene.RequestStop();
  if (_finger.Busy()) {
    _finger.FeedPresses(_scene, in, _problem);
    if (!_finger.Busy() && _phase == Phase::buy) _phase = Phase::play;
    return;
  }
  _finger.Drag(in, _problem.empty() && !_finished ? Decide() : std::nullopt);
}

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--road-demo", "play the road with a scripted player and print its replay");
  app.DeclareFlag("--road-demo-alone", "with --road-demo: hire no helper bots");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    // A replay feeds the input itself; the pilot would fight it.
    if (options.Has("--road-demo") && options.replay.empty()) {
      RoadPilot& pilot = scene.System<RoadPilot>();
      pilot.SetHireBots(!options.Has("--road-demo-alone"));
      pilot.SetFollowMesh(!options.scene_given);
    }
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (!options.Has("--road-demo")) return true;
    if (const RoadPilot* pilot = scene.FindSystem<RoadPilot>(); pilot && pilot->WinFrame() >= 0)
      std::fprintf(stderr, "keldron: --road-demo: won at frame %d (%.1f minutes at 60 frames a second)\n",
                   pilot->WinFrame(), pilot->WinFrame() / 3600.0);
    return devtools::FinishPilotRun<RoadPilot>(scene, "--road-demo");
  });
}

}  // namespace road_demo
